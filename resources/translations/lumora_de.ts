<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>BackendError</name>
    <message>
        <source>Lumora is being updated. Please try again in a few minutes.</source>
        <translation>Lumora wird gerade aktualisiert. Bitte versuche es in ein paar Minuten erneut.</translation>
    </message>
    <message>
        <source>The AI couldn&apos;t use this photo, so your credit was refunded. Please try a different photo — clear, well-lit selfies work best.</source>
        <translation>Die KI konnte dieses Foto nicht verwenden, dein Guthaben wurde erstattet. Bitte versuche ein anderes Foto – klare, gut beleuchtete Selfies funktionieren am besten.</translation>
    </message>
    <message>
        <source>We couldn&apos;t create this image. Your credit was refunded — please try another photo.</source>
        <translation>Wir konnten dieses Bild nicht erstellen. Dein Guthaben wurde erstattet – bitte versuche ein anderes Foto.</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again.</source>
        <translation>Etwas ist schiefgelaufen. Bitte versuche es erneut.</translation>
    </message>
    <message>
        <source>The request was cancelled.</source>
        <translation>Die Anfrage wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The request timed out.</source>
        <translation>Die Anfrage hat zu lange gedauert.</translation>
    </message>
</context>
<context>
    <name>BeforeAfterView</name>
    <message>
        <source>BEFORE</source>
        <translation>VORHER</translation>
    </message>
    <message>
        <source>AFTER</source>
        <translation>NACHHER</translation>
    </message>
    <message>
        <source>Before and after</source>
        <translation>Vorher und nachher</translation>
    </message>
</context>
<context>
    <name>CameraPicker</name>
    <message>
        <source>No camera found</source>
        <translation>Keine Kamera gefunden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Take Photo</source>
        <translation>Foto aufnehmen</translation>
    </message>
</context>
<context>
    <name>CatalogStore</name>
    <message>
        <source>Trending</source>
        <translation>Im Trend</translation>
    </message>
    <message>
        <source>Toys &amp; Figures</source>
        <translation>Spielzeug &amp; Figuren</translation>
    </message>
    <message>
        <source>Art Styles</source>
        <translation>Kunststile</translation>
    </message>
    <message>
        <source>Portraits</source>
        <translation>Porträts</translation>
    </message>
    <message>
        <source>Fun</source>
        <translation>Spaß</translation>
    </message>
    <message>
        <source>Couples &amp; Family</source>
        <translation>Paare &amp; Familie</translation>
    </message>
    <message>
        <source>Photo Tools</source>
        <translation>Foto-Tools</translation>
    </message>
</context>
<context>
    <name>CreateModel</name>
    <message>
        <source>Text to Image</source>
        <translation>Text zu Bild</translation>
    </message>
    <message>
        <source>Restyle</source>
        <translation>Neu gestalten</translation>
    </message>
    <message>
        <source>Face Swap</source>
        <translation>Gesichtstausch</translation>
    </message>
    <message>
        <source>Describe the new look…</source>
        <translation>Beschreibe den neuen Look …</translation>
    </message>
    <message>
        <source>Describe what you want to see…</source>
        <translation>Beschreibe, was du sehen möchtest …</translation>
    </message>
</context>
<context>
    <name>CreateView</name>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Stil</translation>
    </message>
    <message>
        <source>Aspect ratio</source>
        <translation>Seitenverhältnis</translation>
    </message>
    <message>
        <source>Your photo</source>
        <translation>Dein Foto</translation>
    </message>
    <message>
        <source>Target photo</source>
        <translation>Zielfoto</translation>
    </message>
    <message>
        <source>Your face</source>
        <translation>Dein Gesicht</translation>
    </message>
    <message>
        <source>Couldn&apos;t create image</source>
        <translation>Bild konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>EventCarousel</name>
    <message>
        <source>Try it now</source>
        <translation>Jetzt ausprobieren</translation>
    </message>
</context>
<context>
    <name>GalleryView</name>
    <message numerus="yes">
        <source>Delete %n image(s)?</source>
        <translation>
            <numerusform>%n Bild löschen?</numerusform>
            <numerusform>%n Bilder löschen?</numerusform>
        </translation>
    </message>
    <message>
        <source>They will be removed from your gallery. Copies saved to Photos stay.</source>
        <translation>Sie werden aus deiner Galerie entfernt. In Fotos gesicherte Kopien bleiben erhalten.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>My Art</source>
        <translation>Meine Bilder</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoriten</translation>
    </message>
    <message>
        <source>Delete (%1)</source>
        <translation>Löschen (%1)</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Favorit</translation>
    </message>
    <message>
        <source>No favorites yet</source>
        <translation>Noch keine Favoriten</translation>
    </message>
    <message>
        <source>Nothing here yet</source>
        <translation>Noch nichts hier</translation>
    </message>
    <message>
        <source>Tap the heart on an image to keep it here.</source>
        <translation>Tippe bei einem Bild auf das Herz, um es hier zu behalten.</translation>
    </message>
    <message>
        <source>Your creations are saved here on your device.</source>
        <translation>Deine Kreationen werden hier auf deinem Gerät gespeichert.</translation>
    </message>
</context>
<context>
    <name>GeneratingOverlay</name>
    <message>
        <source>Reading your photo…</source>
        <translation>Dein Foto wird gelesen …</translation>
    </message>
    <message>
        <source>Mixing the magic…</source>
        <translation>Die Magie wird gemischt …</translation>
    </message>
    <message>
        <source>Painting the details…</source>
        <translation>Die Details werden gemalt …</translation>
    </message>
    <message>
        <source>Almost there…</source>
        <translation>Gleich geschafft …</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Usually takes 10–30 seconds. You can leave the app; we&apos;ll notify you.</source>
        <translation>Dauert meist 10–30 Sekunden. Du kannst die App verlassen, wir benachrichtigen dich.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Reading your prompt…</source>
        <translation>Deine Beschreibung wird gelesen …</translation>
    </message>
</context>
<context>
    <name>HomeView</name>
    <message>
        <source>Lumora</source>
        <translation>Lumora</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>🔥 Trending now</source>
        <translation>🔥 Gerade im Trend</translation>
    </message>
</context>
<context>
    <name>InterestsEditor</name>
    <message>
        <source>Interests</source>
        <translation>Interessen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Sichern</translation>
    </message>
</context>
<context>
    <name>InterestsPage</name>
    <message>
        <source>What do you want to create?</source>
        <translation>Was möchtest du erstellen?</translation>
    </message>
    <message>
        <source>Pick as many as you like. We&apos;ll show these first.</source>
        <translation>Wähle so viele, wie du magst. Wir zeigen sie dir zuerst.</translation>
    </message>
</context>
<context>
    <name>NetworkError</name>
    <message>
        <source>A secure connection to the server couldn&apos;t be made.</source>
        <translation>Eine sichere Verbindung zum Server konnte nicht hergestellt werden.</translation>
    </message>
    <message>
        <source>Couldn&apos;t reach the server. Check your connection and try again.</source>
        <translation>Der Server ist nicht erreichbar. Prüfe deine Verbindung und versuche es erneut.</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
</context>
<context>
    <name>NotificationsPage</name>
    <message>
        <source>Know the moment it&apos;s ready</source>
        <translation>Erfahre sofort, wenn es fertig ist</translation>
    </message>
    <message>
        <source>We&apos;ll let you know when your creation is done and when a new trend drops. No spam.</source>
        <translation>Wir sagen dir Bescheid, wenn dein Bild fertig ist und wenn ein neuer Trend erscheint. Kein Spam.</translation>
    </message>
</context>
<context>
    <name>OnboardingModel</name>
    <message>
        <source>Become an action figure</source>
        <translation>Werde zur Actionfigur</translation>
    </message>
    <message>
        <source>The viral toy-box trend, with your face, name and accessories.</source>
        <translation>Der virale Spielzeugbox-Trend – mit deinem Gesicht, Namen und Zubehör.</translation>
    </message>
    <message>
        <source>Anime film magic</source>
        <translation>Anime-Filmmagie</translation>
    </message>
    <message>
        <source>Hand-painted, dreamy animation style in one tap.</source>
        <translation>Handgemalter, verträumter Animationsstil mit einem Tippen.</translation>
    </message>
    <message>
        <source>Become a superhero</source>
        <translation>Werde zum Superhelden</translation>
    </message>
    <message>
        <source>Cinematic hero posters starring you.</source>
        <translation>Heldenposter wie im Kino – mit dir in der Hauptrolle.</translation>
    </message>
    <message>
        <source>Bring old photos back</source>
        <translation>Alte Fotos neu beleben</translation>
    </message>
    <message>
        <source>Remove scratches, fix fading and sharpen faces.</source>
        <translation>Kratzer entfernen, verblasste Farben auffrischen und Gesichter schärfen.</translation>
    </message>
    <message>
        <source>Meet your pet&apos;s human side</source>
        <translation>Lerne die menschliche Seite deines Haustiers kennen</translation>
    </message>
    <message>
        <source>Plus figurines, chibi stickers, superheroes and more.</source>
        <translation>Dazu Figuren, Chibi-Sticker, Superhelden und mehr.</translation>
    </message>
    <message>
        <source>Studio headshots, no studio</source>
        <translation>Studioporträts ohne Studio</translation>
    </message>
    <message>
        <source>LinkedIn-ready portraits from a casual selfie.</source>
        <translation>Bewerbungsreife Porträts aus einem einfachen Selfie.</translation>
    </message>
    <message>
        <source>Viral trends</source>
        <translation>Virale Trends</translation>
    </message>
    <message>
        <source>Toys &amp; figures</source>
        <translation>Spielzeug &amp; Figuren</translation>
    </message>
    <message>
        <source>Art styles</source>
        <translation>Kunststile</translation>
    </message>
    <message>
        <source>Portraits &amp; headshots</source>
        <translation>Porträts &amp; Profilbilder</translation>
    </message>
    <message>
        <source>Family &amp; pets</source>
        <translation>Familie &amp; Haustiere</translation>
    </message>
    <message>
        <source>Fix &amp; enhance photos</source>
        <translation>Fotos reparieren &amp; verbessern</translation>
    </message>
    <message>
        <source>Let&apos;s go</source>
        <translation>Los geht&apos;s</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Überspringen</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Turn on notifications</source>
        <translation>Mitteilungen aktivieren</translation>
    </message>
</context>
<context>
    <name>PhotoPickerSheet</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Durchsuchen…</translation>
    </message>
    <message>
        <source>No pictures found</source>
        <translation>Keine Bilder gefunden</translation>
    </message>
    <message>
        <source>Pictures in your Pictures, Desktop and Downloads folders show up here. Browse to pick one from anywhere else.</source>
        <translation>Bilder aus deinen Ordnern „Bilder“, „Schreibtisch“ und „Downloads“ erscheinen hier. Über „Durchsuchen…“ wählst du eines aus einem anderen Ordner.</translation>
    </message>
</context>
<context>
    <name>PhotoSlot</name>
    <message>
        <source>There is no picture on the clipboard.</source>
        <translation>In der Zwischenablage ist kein Bild.</translation>
    </message>
    <message>
        <source>Photo chosen</source>
        <translation>Foto gewählt</translation>
    </message>
    <message>
        <source>No photo</source>
        <translation>Kein Foto</translation>
    </message>
    <message>
        <source>Photo Library</source>
        <translation>Mediathek</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Camera access is off</source>
        <translation>Kamerazugriff ist aus</translation>
    </message>
    <message>
        <source>Allow camera access in Settings to take a photo, or pick one from your library.</source>
        <translation>Erlaube den Kamerazugriff in den Einstellungen, um ein Foto aufzunehmen, oder wähle eins aus deiner Mediathek.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Einstellungen öffnen</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Nicht jetzt</translation>
    </message>
    <message>
        <source>That file is not a picture Lumora can open. Pick a JPEG, PNG or another picture file.</source>
        <translation>Diese Datei ist kein Bild, das Lumora öffnen kann. Wähle eine JPEG-, PNG- oder andere Bilddatei.</translation>
    </message>
    <message>
        <source>The file browser is not available on this device.</source>
        <translation>Die Dateiauswahl ist auf diesem Gerät nicht verfügbar.</translation>
    </message>
    <message>
        <source>The camera is not available on this device.</source>
        <translation>Die Kamera ist auf diesem Gerät nicht verfügbar.</translation>
    </message>
    <message>
        <source>Couldn&apos;t add the photo</source>
        <translation>Foto konnte nicht hinzugefügt werden</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>PhotoSlotLoader</name>
    <message>
        <source>Images (%1)</source>
        <translation>Bilder (%1)</translation>
    </message>
</context>
<context>
    <name>RecipeSheet</name>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Made with</source>
        <translation>Erstellt mit</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Vorlage</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>Option</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Aspect ratio</source>
        <translation>Seitenverhältnis</translation>
    </message>
    <message>
        <source>Request</source>
        <translation>Anfrage</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>Text to Image</source>
        <translation>Text zu Bild</translation>
    </message>
    <message>
        <source>Restyle</source>
        <translation>Neu gestalten</translation>
    </message>
    <message>
        <source>Face Swap</source>
        <translation>Gesichtstausch</translation>
    </message>
    <message>
        <source>Enhance</source>
        <translation>Verbessern</translation>
    </message>
    <message>
        <source>How it was made</source>
        <translation>So wurde es gemacht</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>No details were saved with this picture.</source>
        <translation>Zu diesem Bild wurden keine Angaben gespeichert.</translation>
    </message>
</context>
<context>
    <name>ResultModel</name>
    <message>
        <source>Saved to Photos ✓</source>
        <translation>In Fotos gesichert ✓</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the image.</source>
        <translation>Das Bild konnte nicht gesichert werden.</translation>
    </message>
    <message>
        <source>Allow photo access in Settings to save images.</source>
        <translation>Erlaube den Fotozugriff in den Einstellungen, um Bilder zu sichern.</translation>
    </message>
    <message>
        <source>In %1</source>
        <translation>In %1</translation>
    </message>
    <message>
        <source>Image copied.</source>
        <translation>Bild kopiert.</translation>
    </message>
</context>
<context>
    <name>ResultView</name>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Open full screen</source>
        <translation>Im Vollbild öffnen</translation>
    </message>
    <message>
        <source>Compare with the original</source>
        <translation>Mit dem Original vergleichen</translation>
    </message>
    <message>
        <source>How it was made</source>
        <translation>So wurde es gemacht</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gesichert</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Favorit</translation>
    </message>
    <message>
        <source>Enhance</source>
        <translation>Verbessern</translation>
    </message>
    <message>
        <source>Again</source>
        <translation>Nochmal</translation>
    </message>
    <message>
        <source>Delete this image?</source>
        <translation>Dieses Bild löschen?</translation>
    </message>
    <message>
        <source>It will be removed from your gallery. Copies saved to Photos stay.</source>
        <translation>Es wird aus deiner Galerie entfernt. In Fotos gesicherte Kopien bleiben erhalten.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>RootView</name>
    <message>
        <source>We&apos;ll be right back</source>
        <translation>Wir sind gleich zurück</translation>
    </message>
    <message>
        <source>Lumora is getting an upgrade. Please check back in a little while.</source>
        <translation>Lumora wird gerade aktualisiert. Bitte schau in Kürze wieder vorbei.</translation>
    </message>
    <message>
        <source>Update available</source>
        <translation>Update verfügbar</translation>
    </message>
    <message>
        <source>Please update Lumora from the App Store to keep creating.</source>
        <translation>Bitte aktualisiere Lumora im App Store, um weiter zu gestalten.</translation>
    </message>
    <message>
        <source>Trends</source>
        <translation>Trends</translation>
    </message>
    <message>
        <source>AI Tools</source>
        <translation>KI-Tools</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>My Art</source>
        <translation>Meine Bilder</translation>
    </message>
</context>
<context>
    <name>SafariView</name>
    <message>
        <source>Web page</source>
        <translation>Webseite</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>This page opened in your web browser.</source>
        <translation>Diese Seite wurde in deinem Webbrowser geöffnet.</translation>
    </message>
    <message>
        <source>Pages can&apos;t be shown inside the app on this device.</source>
        <translation>Auf diesem Gerät können Seiten nicht in der App angezeigt werden.</translation>
    </message>
    <message>
        <source>This page can&apos;t be opened on this device.</source>
        <translation>Diese Seite kann auf diesem Gerät nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Address copied</source>
        <translation>Adresse kopiert</translation>
    </message>
    <message>
        <source>Copy Address</source>
        <translation>Adresse kopieren</translation>
    </message>
</context>
<context>
    <name>ScreenBar</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Support ID copied.</source>
        <translation>Support-ID kopiert.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Your pictures</source>
        <translation>Deine Bilder</translation>
    </message>
    <message>
        <source>Interests</source>
        <translation>Interessen</translation>
    </message>
    <message>
        <source>Include the prompt in saved pictures</source>
        <translation>Prompt mitspeichern</translation>
    </message>
    <message>
        <source>Legal</source>
        <translation>Rechtliches</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Nutzungsbedingungen</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Datenschutzerklärung</translation>
    </message>
    <message>
        <source>EULA</source>
        <translation>EULA</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Support ID</source>
        <translation>Support-ID</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ShareSheet</name>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gesichert</translation>
    </message>
    <message>
        <source>That didn&apos;t work</source>
        <translation>Das hat nicht geklappt</translation>
    </message>
    <message>
        <source>Saving is not available on this device</source>
        <translation>Speichern ist auf diesem Gerät nicht verfügbar</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Copy Image</source>
        <translation>Bild kopieren</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Save As…</source>
        <translation>Sichern unter …</translation>
    </message>
    <message>
        <source>Open With Default App</source>
        <translation>Mit Standard-App öffnen</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg)</source>
        <translation>Bilder (*.png *.jpg *.jpeg)</translation>
    </message>
</context>
<context>
    <name>Style</name>
    <message>
        <source>None</source>
        <translation>Keiner</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Foto</translation>
    </message>
    <message>
        <source>Anime</source>
        <translation>Anime</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>Watercolor</source>
        <translation>Aquarell</translation>
    </message>
    <message>
        <source>Cyberpunk</source>
        <translation>Cyberpunk</translation>
    </message>
    <message>
        <source>Fantasy</source>
        <translation>Fantasy</translation>
    </message>
    <message>
        <source>Oil Painting</source>
        <translation>Ölgemälde</translation>
    </message>
</context>
<context>
    <name>TemplateCard</name>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>🔥 Hot</source>
        <translation>🔥 Heiß</translation>
    </message>
    <message numerus="yes">
        <source>%n photos</source>
        <translation>
            <numerusform>%n Foto</numerusform>
            <numerusform>%n Fotos</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TemplateDetailModel</name>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Add photos</source>
        <translation>Fotos hinzufügen</translation>
    </message>
    <message>
        <source>Add a photo</source>
        <translation>Foto hinzufügen</translation>
    </message>
    <message>
        <source>Add a description</source>
        <translation>Beschreibung hinzufügen</translation>
    </message>
    <message>
        <source>Your photo</source>
        <translation>Dein Foto</translation>
    </message>
    <message>
        <source>Describe it</source>
        <translation>Beschreibe es</translation>
    </message>
    <message>
        <source>Customize (optional)</source>
        <translation>Anpassen (optional)</translation>
    </message>
</context>
<context>
    <name>TemplateDetailView</name>
    <message>
        <source>Style</source>
        <translation>Stil</translation>
    </message>
    <message>
        <source>Couldn&apos;t create image</source>
        <translation>Bild konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ToolsView</name>
    <message>
        <source>AI Tools</source>
        <translation>KI-Tools</translation>
    </message>
</context>
<context>
    <name>ViewerView</name>
    <message>
        <source>Viewer</source>
        <translation>Bildansicht</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Compare with the original</source>
        <translation>Mit dem Original vergleichen</translation>
    </message>
    <message>
        <source>How it was made</source>
        <translation>So wurde es gemacht</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Mehr</translation>
    </message>
</context>
<context>
    <name>WelcomePage</name>
    <message>
        <source>Turn your photos into viral art</source>
        <translation>Verwandle deine Fotos in virale Kunst</translation>
    </message>
    <message>
        <source>New trends every week, ready in seconds.</source>
        <translation>Jede Woche neue Trends, fertig in Sekunden.</translation>
    </message>
</context>
<context>
    <name>generation::Generator</name>
    <message>
        <source>Face Swap</source>
        <translation>Gesichtstausch</translation>
    </message>
    <message>
        <source>Enhanced</source>
        <translation>Verbessert</translation>
    </message>
    <message>
        <source>Your image is ready ✨</source>
        <translation>Dein Bild ist fertig ✨</translation>
    </message>
    <message>
        <source>Couldn&apos;t create image</source>
        <translation>Bild konnte nicht erstellt werden</translation>
    </message>
    <message>
        <source>The generation was cancelled.</source>
        <translation>Die Erstellung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again.</source>
        <translation>Etwas ist schiefgelaufen. Bitte versuche es erneut.</translation>
    </message>
</context>
</TS>
