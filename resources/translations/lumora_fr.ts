<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>BackendError</name>
    <message>
        <source>Lumora is being updated. Please try again in a few minutes.</source>
        <translation>Lumora est en cours de mise à jour. Réessayez dans quelques minutes.</translation>
    </message>
    <message>
        <source>The AI couldn&apos;t use this photo, so your credit was refunded. Please try a different photo — clear, well-lit selfies work best.</source>
        <translation>L’IA n’a pas pu utiliser cette photo, votre crédit a donc été remboursé. Essayez une autre photo — les selfies nets et bien éclairés donnent les meilleurs résultats.</translation>
    </message>
    <message>
        <source>We couldn&apos;t create this image. Your credit was refunded — please try another photo.</source>
        <translation>Impossible de créer cette image. Votre crédit a été remboursé — essayez une autre photo.</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again.</source>
        <translation>Un problème est survenu. Veuillez réessayer.</translation>
    </message>
    <message>
        <source>The request was cancelled.</source>
        <translation>La demande a été annulée.</translation>
    </message>
    <message>
        <source>The request timed out.</source>
        <translation>La demande a expiré.</translation>
    </message>
</context>
<context>
    <name>BeforeAfterView</name>
    <message>
        <source>BEFORE</source>
        <translation>AVANT</translation>
    </message>
    <message>
        <source>AFTER</source>
        <translation>APRÈS</translation>
    </message>
    <message>
        <source>Before and after</source>
        <translation>Avant et après</translation>
    </message>
</context>
<context>
    <name>CameraPicker</name>
    <message>
        <source>No camera found</source>
        <translation>Aucun appareil photo trouvé</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Take Photo</source>
        <translation>Prendre une photo</translation>
    </message>
</context>
<context>
    <name>CatalogStore</name>
    <message>
        <source>Trending</source>
        <translation>Tendances</translation>
    </message>
    <message>
        <source>Toys &amp; Figures</source>
        <translation>Jouets et figurines</translation>
    </message>
    <message>
        <source>Art Styles</source>
        <translation>Styles artistiques</translation>
    </message>
    <message>
        <source>Portraits</source>
        <translation>Portraits</translation>
    </message>
    <message>
        <source>Fun</source>
        <translation>Fun</translation>
    </message>
    <message>
        <source>Couples &amp; Family</source>
        <translation>Couples et famille</translation>
    </message>
    <message>
        <source>Photo Tools</source>
        <translation>Outils photo</translation>
    </message>
</context>
<context>
    <name>CreateModel</name>
    <message>
        <source>Text to Image</source>
        <translation>Texte en image</translation>
    </message>
    <message>
        <source>Restyle</source>
        <translation>Nouveau style</translation>
    </message>
    <message>
        <source>Face Swap</source>
        <translation>Échange de visage</translation>
    </message>
    <message>
        <source>Describe the new look…</source>
        <translation>Décrivez le nouveau look…</translation>
    </message>
    <message>
        <source>Describe what you want to see…</source>
        <translation>Décrivez ce que vous voulez voir…</translation>
    </message>
</context>
<context>
    <name>CreateView</name>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Aspect ratio</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Your photo</source>
        <translation>Votre photo</translation>
    </message>
    <message>
        <source>Target photo</source>
        <translation>Photo cible</translation>
    </message>
    <message>
        <source>Your face</source>
        <translation>Votre visage</translation>
    </message>
    <message>
        <source>Couldn&apos;t create image</source>
        <translation>Impossible de créer l’image</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Réessayer</translation>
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
        <translation>Essayer</translation>
    </message>
</context>
<context>
    <name>GalleryView</name>
    <message numerus="yes">
        <source>Delete %n image(s)?</source>
        <translation>
            <numerusform>Supprimer %n image ?</numerusform>
            <numerusform>Supprimer %n images ?</numerusform>
        </translation>
    </message>
    <message>
        <source>They will be removed from your gallery. Copies saved to Photos stay.</source>
        <translation>Elles seront retirées de votre galerie. Les copies enregistrées dans Photos sont conservées.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>My Art</source>
        <translation>Mes créations</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Sélectionner</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoris</translation>
    </message>
    <message>
        <source>Delete (%1)</source>
        <translation>Supprimer (%1)</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Favori</translation>
    </message>
    <message>
        <source>No favorites yet</source>
        <translation>Aucun favori pour l’instant</translation>
    </message>
    <message>
        <source>Nothing here yet</source>
        <translation>Rien pour l’instant</translation>
    </message>
    <message>
        <source>Tap the heart on an image to keep it here.</source>
        <translation>Touchez le cœur d’une image pour la retrouver ici.</translation>
    </message>
    <message>
        <source>Your creations are saved here on your device.</source>
        <translation>Vos créations sont enregistrées ici, sur votre appareil.</translation>
    </message>
</context>
<context>
    <name>GeneratingOverlay</name>
    <message>
        <source>Reading your photo…</source>
        <translation>Lecture de votre photo…</translation>
    </message>
    <message>
        <source>Mixing the magic…</source>
        <translation>Un peu de magie…</translation>
    </message>
    <message>
        <source>Painting the details…</source>
        <translation>Peinture des détails…</translation>
    </message>
    <message>
        <source>Almost there…</source>
        <translation>Presque fini…</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Usually takes 10–30 seconds. You can leave the app; we&apos;ll notify you.</source>
        <translation>Cela prend en général 10 à 30 secondes. Vous pouvez quitter l’app, nous vous préviendrons.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Reading your prompt…</source>
        <translation>Lecture de votre prompt…</translation>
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
        <translation>Réglages</translation>
    </message>
    <message>
        <source>🔥 Trending now</source>
        <translation>🔥 Tendances du moment</translation>
    </message>
</context>
<context>
    <name>InterestsEditor</name>
    <message>
        <source>Interests</source>
        <translation>Centres d’intérêt</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
</context>
<context>
    <name>InterestsPage</name>
    <message>
        <source>What do you want to create?</source>
        <translation>Que voulez-vous créer ?</translation>
    </message>
    <message>
        <source>Pick as many as you like. We&apos;ll show these first.</source>
        <translation>Choisissez-en autant que vous voulez. Nous les afficherons en premier.</translation>
    </message>
</context>
<context>
    <name>NetworkError</name>
    <message>
        <source>A secure connection to the server couldn&apos;t be made.</source>
        <translation>Impossible d’établir une connexion sécurisée avec le serveur.</translation>
    </message>
    <message>
        <source>Couldn&apos;t reach the server. Check your connection and try again.</source>
        <translation>Impossible de joindre le serveur. Vérifiez votre connexion et réessayez.</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
</context>
<context>
    <name>NotificationsPage</name>
    <message>
        <source>Know the moment it&apos;s ready</source>
        <translation>Soyez prévenu dès que c’est prêt</translation>
    </message>
    <message>
        <source>We&apos;ll let you know when your creation is done and when a new trend drops. No spam.</source>
        <translation>Nous vous prévenons quand votre création est prête et quand une nouvelle tendance arrive. Pas de spam.</translation>
    </message>
</context>
<context>
    <name>OnboardingModel</name>
    <message>
        <source>Become an action figure</source>
        <translation>Devenez une figurine</translation>
    </message>
    <message>
        <source>The viral toy-box trend, with your face, name and accessories.</source>
        <translation>La tendance virale de la figurine en boîte, avec votre visage, votre nom et vos accessoires.</translation>
    </message>
    <message>
        <source>Anime film magic</source>
        <translation>La magie des films d’animation</translation>
    </message>
    <message>
        <source>Hand-painted, dreamy animation style in one tap.</source>
        <translation>Un style d’animation onirique, peint à la main, en un geste.</translation>
    </message>
    <message>
        <source>Become a superhero</source>
        <translation>Devenez un super-héros</translation>
    </message>
    <message>
        <source>Cinematic hero posters starring you.</source>
        <translation>Des affiches de héros dignes du cinéma, avec vous en vedette.</translation>
    </message>
    <message>
        <source>Bring old photos back</source>
        <translation>Redonnez vie à vos vieilles photos</translation>
    </message>
    <message>
        <source>Remove scratches, fix fading and sharpen faces.</source>
        <translation>Effacez les rayures, ravivez les couleurs et rendez les visages nets.</translation>
    </message>
    <message>
        <source>Meet your pet&apos;s human side</source>
        <translation>Découvrez le côté humain de votre animal</translation>
    </message>
    <message>
        <source>Plus figurines, chibi stickers, superheroes and more.</source>
        <translation>Et aussi des figurines, des stickers chibi, des super-héros et bien plus.</translation>
    </message>
    <message>
        <source>Studio headshots, no studio</source>
        <translation>Des portraits studio, sans studio</translation>
    </message>
    <message>
        <source>LinkedIn-ready portraits from a casual selfie.</source>
        <translation>Des portraits prêts pour LinkedIn à partir d’un simple selfie.</translation>
    </message>
    <message>
        <source>Viral trends</source>
        <translation>Tendances virales</translation>
    </message>
    <message>
        <source>Toys &amp; figures</source>
        <translation>Jouets et figurines</translation>
    </message>
    <message>
        <source>Art styles</source>
        <translation>Styles artistiques</translation>
    </message>
    <message>
        <source>Portraits &amp; headshots</source>
        <translation>Portraits et photos de profil</translation>
    </message>
    <message>
        <source>Family &amp; pets</source>
        <translation>Famille et animaux</translation>
    </message>
    <message>
        <source>Fix &amp; enhance photos</source>
        <translation>Retoucher et améliorer</translation>
    </message>
    <message>
        <source>Let&apos;s go</source>
        <translation>C’est parti</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Passer</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>Turn on notifications</source>
        <translation>Activer les notifications</translation>
    </message>
</context>
<context>
    <name>PhotoPickerSheet</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Parcourir…</translation>
    </message>
    <message>
        <source>No pictures found</source>
        <translation>Aucune image trouvée</translation>
    </message>
    <message>
        <source>Pictures in your Pictures, Desktop and Downloads folders show up here. Browse to pick one from anywhere else.</source>
        <translation>Les images de vos dossiers Images, Bureau et Téléchargements apparaissent ici. Touchez « Parcourir… » pour en choisir une ailleurs.</translation>
    </message>
</context>
<context>
    <name>PhotoSlot</name>
    <message>
        <source>There is no picture on the clipboard.</source>
        <translation>Le presse-papiers ne contient aucune image.</translation>
    </message>
    <message>
        <source>Photo chosen</source>
        <translation>Photo choisie</translation>
    </message>
    <message>
        <source>No photo</source>
        <translation>Aucune photo</translation>
    </message>
    <message>
        <source>Photo Library</source>
        <translation>Photothèque</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Appareil photo</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Camera access is off</source>
        <translation>L’accès à l’appareil photo est désactivé</translation>
    </message>
    <message>
        <source>Allow camera access in Settings to take a photo, or pick one from your library.</source>
        <translation>Autorisez l’accès à l’appareil photo dans Réglages pour prendre une photo, ou choisissez-en une dans votre photothèque.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Ouvrir Réglages</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>That file is not a picture Lumora can open. Pick a JPEG, PNG or another picture file.</source>
        <translation>Lumora ne peut pas ouvrir ce fichier comme image. Choisissez un fichier JPEG, PNG ou une autre image.</translation>
    </message>
    <message>
        <source>The file browser is not available on this device.</source>
        <translation>Le sélecteur de fichiers n’est pas disponible sur cet appareil.</translation>
    </message>
    <message>
        <source>The camera is not available on this device.</source>
        <translation>L’appareil photo n’est pas disponible sur cet appareil.</translation>
    </message>
    <message>
        <source>Couldn&apos;t add the photo</source>
        <translation>Impossible d’ajouter la photo</translation>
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
        <translation>Images (%1)</translation>
    </message>
</context>
<context>
    <name>RecipeSheet</name>
    <message>
        <source>Title</source>
        <translation>Titre</translation>
    </message>
    <message>
        <source>Made with</source>
        <translation>Créé avec</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>Option</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Aspect ratio</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Request</source>
        <translation>Demande</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Logiciel</translation>
    </message>
    <message>
        <source>Text to Image</source>
        <translation>Texte en image</translation>
    </message>
    <message>
        <source>Restyle</source>
        <translation>Nouveau style</translation>
    </message>
    <message>
        <source>Face Swap</source>
        <translation>Échange de visage</translation>
    </message>
    <message>
        <source>Enhance</source>
        <translation>Améliorer</translation>
    </message>
    <message>
        <source>How it was made</source>
        <translation>Comment elle a été créée</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>No details were saved with this picture.</source>
        <translation>Aucun détail n’a été enregistré avec cette image.</translation>
    </message>
</context>
<context>
    <name>ResultModel</name>
    <message>
        <source>Saved to Photos ✓</source>
        <translation>Enregistrée dans Photos ✓</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the image.</source>
        <translation>Impossible d’enregistrer l’image.</translation>
    </message>
    <message>
        <source>Allow photo access in Settings to save images.</source>
        <translation>Autorisez l’accès aux photos dans Réglages pour enregistrer des images.</translation>
    </message>
    <message>
        <source>In %1</source>
        <translation>Dans %1</translation>
    </message>
    <message>
        <source>Image copied.</source>
        <translation>Image copiée.</translation>
    </message>
</context>
<context>
    <name>ResultView</name>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Open full screen</source>
        <translation>Ouvrir en plein écran</translation>
    </message>
    <message>
        <source>Compare with the original</source>
        <translation>Comparer avec l’original</translation>
    </message>
    <message>
        <source>How it was made</source>
        <translation>Comment elle a été créée</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Enregistrée</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Favori</translation>
    </message>
    <message>
        <source>Enhance</source>
        <translation>Améliorer</translation>
    </message>
    <message>
        <source>Again</source>
        <translation>Recommencer</translation>
    </message>
    <message>
        <source>Delete this image?</source>
        <translation>Supprimer cette image ?</translation>
    </message>
    <message>
        <source>It will be removed from your gallery. Copies saved to Photos stay.</source>
        <translation>Elle sera retirée de votre galerie. Les copies enregistrées dans Photos sont conservées.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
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
        <translation>Nous revenons très vite</translation>
    </message>
    <message>
        <source>Lumora is getting an upgrade. Please check back in a little while.</source>
        <translation>Lumora fait peau neuve. Revenez dans un petit moment.</translation>
    </message>
    <message>
        <source>Update available</source>
        <translation>Mise à jour disponible</translation>
    </message>
    <message>
        <source>Please update Lumora from the App Store to keep creating.</source>
        <translation>Mettez à jour Lumora depuis l’App Store pour continuer à créer.</translation>
    </message>
    <message>
        <source>Trends</source>
        <translation>Tendances</translation>
    </message>
    <message>
        <source>AI Tools</source>
        <translation>Outils IA</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>My Art</source>
        <translation>Mes créations</translation>
    </message>
</context>
<context>
    <name>SafariView</name>
    <message>
        <source>Web page</source>
        <translation>Page web</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>This page opened in your web browser.</source>
        <translation>Cette page s’est ouverte dans votre navigateur.</translation>
    </message>
    <message>
        <source>Pages can&apos;t be shown inside the app on this device.</source>
        <translation>Sur cet appareil, les pages ne peuvent pas s’afficher dans l’app.</translation>
    </message>
    <message>
        <source>This page can&apos;t be opened on this device.</source>
        <translation>Cette page ne peut pas être ouverte sur cet appareil.</translation>
    </message>
    <message>
        <source>Address copied</source>
        <translation>Adresse copiée</translation>
    </message>
    <message>
        <source>Copy Address</source>
        <translation>Copier l’adresse</translation>
    </message>
</context>
<context>
    <name>ScreenBar</name>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Support ID copied.</source>
        <translation>Identifiant d’assistance copié.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Your pictures</source>
        <translation>Vos images</translation>
    </message>
    <message>
        <source>Interests</source>
        <translation>Centres d’intérêt</translation>
    </message>
    <message>
        <source>Include the prompt in saved pictures</source>
        <translation>Inclure le prompt dans les images</translation>
    </message>
    <message>
        <source>Legal</source>
        <translation>Mentions légales</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Conditions d’utilisation</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Politique de confidentialité</translation>
    </message>
    <message>
        <source>EULA</source>
        <translation>CLUF</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Assistance</translation>
    </message>
    <message>
        <source>Support ID</source>
        <translation>Identifiant d’assistance</translation>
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
        <translation>Copiée</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Enregistrée</translation>
    </message>
    <message>
        <source>That didn&apos;t work</source>
        <translation>Cela n’a pas fonctionné</translation>
    </message>
    <message>
        <source>Saving is not available on this device</source>
        <translation>L’enregistrement n’est pas disponible sur cet appareil</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>Copy Image</source>
        <translation>Copier l’image</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Save As…</source>
        <translation>Enregistrer sous…</translation>
    </message>
    <message>
        <source>Open With Default App</source>
        <translation>Ouvrir avec l’app par défaut</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg)</source>
        <translation>Images (*.png *.jpg *.jpeg)</translation>
    </message>
</context>
<context>
    <name>Style</name>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>Photo</translation>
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
        <translation>Aquarelle</translation>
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
        <translation>Peinture à l’huile</translation>
    </message>
</context>
<context>
    <name>TemplateCard</name>
    <message>
        <source>New</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>🔥 Hot</source>
        <translation>🔥 Populaire</translation>
    </message>
    <message numerus="yes">
        <source>%n photos</source>
        <translation>
            <numerusform>%n photo</numerusform>
            <numerusform>%n photos</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TemplateDetailModel</name>
    <message>
        <source>Create</source>
        <translation>Créer</translation>
    </message>
    <message>
        <source>Add photos</source>
        <translation>Ajouter des photos</translation>
    </message>
    <message>
        <source>Add a photo</source>
        <translation>Ajouter une photo</translation>
    </message>
    <message>
        <source>Add a description</source>
        <translation>Ajouter une description</translation>
    </message>
    <message>
        <source>Your photo</source>
        <translation>Votre photo</translation>
    </message>
    <message>
        <source>Describe it</source>
        <translation>Décrivez-la</translation>
    </message>
    <message>
        <source>Customize (optional)</source>
        <translation>Personnaliser (facultatif)</translation>
    </message>
</context>
<context>
    <name>TemplateDetailView</name>
    <message>
        <source>Style</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Couldn&apos;t create image</source>
        <translation>Impossible de créer l’image</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Réessayer</translation>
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
        <translation>Outils IA</translation>
    </message>
</context>
<context>
    <name>ViewerView</name>
    <message>
        <source>Viewer</source>
        <translation>Visionneuse</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Compare with the original</source>
        <translation>Comparer avec l’original</translation>
    </message>
    <message>
        <source>How it was made</source>
        <translation>Comment elle a été créée</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Plus</translation>
    </message>
</context>
<context>
    <name>WelcomePage</name>
    <message>
        <source>Turn your photos into viral art</source>
        <translation>Transformez vos photos en œuvres virales</translation>
    </message>
    <message>
        <source>New trends every week, ready in seconds.</source>
        <translation>De nouvelles tendances chaque semaine, prêtes en quelques secondes.</translation>
    </message>
</context>
<context>
    <name>generation::Generator</name>
    <message>
        <source>Face Swap</source>
        <translation>Échange de visage</translation>
    </message>
    <message>
        <source>Enhanced</source>
        <translation>Améliorée</translation>
    </message>
    <message>
        <source>Your image is ready ✨</source>
        <translation>Votre image est prête ✨</translation>
    </message>
    <message>
        <source>Couldn&apos;t create image</source>
        <translation>Impossible de créer l’image</translation>
    </message>
    <message>
        <source>The generation was cancelled.</source>
        <translation>La création a été annulée.</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again.</source>
        <translation>Un problème est survenu. Veuillez réessayer.</translation>
    </message>
</context>
</TS>
