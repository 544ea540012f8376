<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en">
<context>
    <name>BackendError</name>
    <message>
        <source>Lumora is being updated. Please try again in a few minutes.</source>
        <translation>Lumora se está actualizando. Vuelve a intentarlo en unos minutos.</translation>
    </message>
    <message>
        <source>The AI couldn&apos;t use this photo, so your credit was refunded. Please try a different photo — clear, well-lit selfies work best.</source>
        <translation>La IA no ha podido usar esta foto, así que te hemos devuelto el crédito. Prueba con otra foto: los selfis nítidos y bien iluminados funcionan mejor.</translation>
    </message>
    <message>
        <source>We couldn&apos;t create this image. Your credit was refunded — please try another photo.</source>
        <translation>No hemos podido crear esta imagen. Te hemos devuelto el crédito; prueba con otra foto.</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again.</source>
        <translation>Algo ha salido mal. Vuelve a intentarlo.</translation>
    </message>
    <message>
        <source>The request was cancelled.</source>
        <translation>Se ha cancelado la solicitud.</translation>
    </message>
    <message>
        <source>The request timed out.</source>
        <translation>La solicitud ha tardado demasiado.</translation>
    </message>
</context>
<context>
    <name>BeforeAfterView</name>
    <message>
        <source>BEFORE</source>
        <translation>ANTES</translation>
    </message>
    <message>
        <source>AFTER</source>
        <translation>DESPUÉS</translation>
    </message>
    <message>
        <source>Before and after</source>
        <translation>Antes y después</translation>
    </message>
</context>
<context>
    <name>CameraPicker</name>
    <message>
        <source>No camera found</source>
        <translation>No se ha encontrado ninguna cámara</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Take Photo</source>
        <translation>Hacer foto</translation>
    </message>
</context>
<context>
    <name>CatalogStore</name>
    <message>
        <source>Trending</source>
        <translation>Tendencias</translation>
    </message>
    <message>
        <source>Toys &amp; Figures</source>
        <translation>Juguetes y figuras</translation>
    </message>
    <message>
        <source>Art Styles</source>
        <translation>Estilos artísticos</translation>
    </message>
    <message>
        <source>Portraits</source>
        <translation>Retratos</translation>
    </message>
    <message>
        <source>Fun</source>
        <translation>Diversión</translation>
    </message>
    <message>
        <source>Couples &amp; Family</source>
        <translation>Parejas y familia</translation>
    </message>
    <message>
        <source>Photo Tools</source>
        <translation>Herramientas de foto</translation>
    </message>
</context>
<context>
    <name>CreateModel</name>
    <message>
        <source>Text to Image</source>
        <translation>Texto a imagen</translation>
    </message>
    <message>
        <source>Restyle</source>
        <translation>Cambiar estilo</translation>
    </message>
    <message>
        <source>Face Swap</source>
        <translation>Cambio de cara</translation>
    </message>
    <message>
        <source>Describe the new look…</source>
        <translation>Describe el nuevo look…</translation>
    </message>
    <message>
        <source>Describe what you want to see…</source>
        <translation>Describe lo que quieres ver…</translation>
    </message>
</context>
<context>
    <name>CreateView</name>
    <message>
        <source>Create</source>
        <translation>Crear</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>Aspect ratio</source>
        <translation>Proporción</translation>
    </message>
    <message>
        <source>Your photo</source>
        <translation>Tu foto</translation>
    </message>
    <message>
        <source>Target photo</source>
        <translation>Foto de destino</translation>
    </message>
    <message>
        <source>Your face</source>
        <translation>Tu cara</translation>
    </message>
    <message>
        <source>Couldn&apos;t create image</source>
        <translation>No se ha podido crear la imagen</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>EventCarousel</name>
    <message>
        <source>Try it now</source>
        <translation>Pruébalo ya</translation>
    </message>
</context>
<context>
    <name>GalleryView</name>
    <message numerus="yes">
        <source>Delete %n image(s)?</source>
        <translation>
            <numerusform>¿Eliminar %n imagen?</numerusform>
            <numerusform>¿Eliminar %n imágenes?</numerusform>
        </translation>
    </message>
    <message>
        <source>They will be removed from your gallery. Copies saved to Photos stay.</source>
        <translation>Se quitarán de tu galería. Las copias guardadas en Fotos se mantienen.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>My Art</source>
        <translation>Mis creaciones</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Seleccionar</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoritos</translation>
    </message>
    <message>
        <source>Delete (%1)</source>
        <translation>Eliminar (%1)</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Favorito</translation>
    </message>
    <message>
        <source>No favorites yet</source>
        <translation>Aún no hay favoritos</translation>
    </message>
    <message>
        <source>Nothing here yet</source>
        <translation>Aún no hay nada</translation>
    </message>
    <message>
        <source>Tap the heart on an image to keep it here.</source>
        <translation>Toca el corazón de una imagen para guardarla aquí.</translation>
    </message>
    <message>
        <source>Your creations are saved here on your device.</source>
        <translation>Tus creaciones se guardan aquí, en tu dispositivo.</translation>
    </message>
</context>
<context>
    <name>GeneratingOverlay</name>
    <message>
        <source>Reading your photo…</source>
        <translation>Leyendo tu foto…</translation>
    </message>
    <message>
        <source>Mixing the magic…</source>
        <translation>Preparando la magia…</translation>
    </message>
    <message>
        <source>Painting the details…</source>
        <translation>Pintando los detalles…</translation>
    </message>
    <message>
        <source>Almost there…</source>
        <translation>Ya casi está…</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progreso</translation>
    </message>
    <message>
        <source>Usually takes 10–30 seconds. You can leave the app; we&apos;ll notify you.</source>
        <translation>Suele tardar entre 10 y 30 segundos. Puedes salir de la app; te avisaremos.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Reading your prompt…</source>
        <translation>Leyendo tu prompt…</translation>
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
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>🔥 Trending now</source>
        <translation>🔥 Tendencias del momento</translation>
    </message>
</context>
<context>
    <name>InterestsEditor</name>
    <message>
        <source>Interests</source>
        <translation>Intereses</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
</context>
<context>
    <name>InterestsPage</name>
    <message>
        <source>What do you want to create?</source>
        <translation>¿Qué quieres crear?</translation>
    </message>
    <message>
        <source>Pick as many as you like. We&apos;ll show these first.</source>
        <translation>Elige todos los que quieras. Te los mostraremos primero.</translation>
    </message>
</context>
<context>
    <name>NetworkError</name>
    <message>
        <source>A secure connection to the server couldn&apos;t be made.</source>
        <translation>No se ha podido establecer una conexión segura con el servidor.</translation>
    </message>
    <message>
        <source>Couldn&apos;t reach the server. Check your connection and try again.</source>
        <translation>No se ha podido conectar con el servidor. Comprueba la conexión y vuelve a intentarlo.</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
</context>
<context>
    <name>NotificationsPage</name>
    <message>
        <source>Know the moment it&apos;s ready</source>
        <translation>Entérate en cuanto esté listo</translation>
    </message>
    <message>
        <source>We&apos;ll let you know when your creation is done and when a new trend drops. No spam.</source>
        <translation>Te avisaremos cuando tu creación esté lista y cuando llegue una nueva tendencia. Sin spam.</translation>
    </message>
</context>
<context>
    <name>OnboardingModel</name>
    <message>
        <source>Become an action figure</source>
        <translation>Conviértete en figura de acción</translation>
    </message>
    <message>
        <source>The viral toy-box trend, with your face, name and accessories.</source>
        <translation>La tendencia viral de la figura en caja, con tu cara, tu nombre y tus accesorios.</translation>
    </message>
    <message>
        <source>Anime film magic</source>
        <translation>La magia del cine anime</translation>
    </message>
    <message>
        <source>Hand-painted, dreamy animation style in one tap.</source>
        <translation>Un estilo de animación soñador y pintado a mano, con un toque.</translation>
    </message>
    <message>
        <source>Become a superhero</source>
        <translation>Conviértete en superhéroe</translation>
    </message>
    <message>
        <source>Cinematic hero posters starring you.</source>
        <translation>Pósteres de héroe de cine protagonizados por ti.</translation>
    </message>
    <message>
        <source>Bring old photos back</source>
        <translation>Recupera tus fotos antiguas</translation>
    </message>
    <message>
        <source>Remove scratches, fix fading and sharpen faces.</source>
        <translation>Elimina arañazos, recupera los colores y enfoca las caras.</translation>
    </message>
    <message>
        <source>Meet your pet&apos;s human side</source>
        <translation>Descubre el lado humano de tu mascota</translation>
    </message>
    <message>
        <source>Plus figurines, chibi stickers, superheroes and more.</source>
        <translation>Y además figuras, pegatinas chibi, superhéroes y mucho más.</translation>
    </message>
    <message>
        <source>Studio headshots, no studio</source>
        <translation>Retratos de estudio, sin estudio</translation>
    </message>
    <message>
        <source>LinkedIn-ready portraits from a casual selfie.</source>
        <translation>Retratos listos para LinkedIn a partir de un selfi cualquiera.</translation>
    </message>
    <message>
        <source>Viral trends</source>
        <translation>Tendencias virales</translation>
    </message>
    <message>
        <source>Toys &amp; figures</source>
        <translation>Juguetes y figuras</translation>
    </message>
    <message>
        <source>Art styles</source>
        <translation>Estilos artísticos</translation>
    </message>
    <message>
        <source>Portraits &amp; headshots</source>
        <translation>Retratos y fotos de perfil</translation>
    </message>
    <message>
        <source>Family &amp; pets</source>
        <translation>Familia y mascotas</translation>
    </message>
    <message>
        <source>Fix &amp; enhance photos</source>
        <translation>Retocar y mejorar fotos</translation>
    </message>
    <message>
        <source>Let&apos;s go</source>
        <translation>¡Vamos!</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Omitir</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>Turn on notifications</source>
        <translation>Activar notificaciones</translation>
    </message>
</context>
<context>
    <name>PhotoPickerSheet</name>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Explorar…</translation>
    </message>
    <message>
        <source>No pictures found</source>
        <translation>No se han encontrado imágenes</translation>
    </message>
    <message>
        <source>Pictures in your Pictures, Desktop and Downloads folders show up here. Browse to pick one from anywhere else.</source>
        <translation>Aquí aparecen las imágenes de tus carpetas Imágenes, Escritorio y Descargas. Usa «Explorar…» para elegir una de otro sitio.</translation>
    </message>
</context>
<context>
    <name>PhotoSlot</name>
    <message>
        <source>There is no picture on the clipboard.</source>
        <translation>No hay ninguna imagen en el portapapeles.</translation>
    </message>
    <message>
        <source>Photo chosen</source>
        <translation>Foto elegida</translation>
    </message>
    <message>
        <source>No photo</source>
        <translation>Sin foto</translation>
    </message>
    <message>
        <source>Photo Library</source>
        <translation>Fototeca</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Cámara</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Camera access is off</source>
        <translation>El acceso a la cámara está desactivado</translation>
    </message>
    <message>
        <source>Allow camera access in Settings to take a photo, or pick one from your library.</source>
        <translation>Permite el acceso a la cámara en Ajustes para hacer una foto, o elige una de tu fototeca.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Abrir Ajustes</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Ahora no</translation>
    </message>
    <message>
        <source>That file is not a picture Lumora can open. Pick a JPEG, PNG or another picture file.</source>
        <translation>Lumora no puede abrir ese archivo como imagen. Elige un archivo JPEG, PNG u otra imagen.</translation>
    </message>
    <message>
        <source>The file browser is not available on this device.</source>
        <translation>El explorador de archivos no está disponible en este dispositivo.</translation>
    </message>
    <message>
        <source>The camera is not available on this device.</source>
        <translation>La cámara no está disponible en este dispositivo.</translation>
    </message>
    <message>
        <source>Couldn&apos;t add the photo</source>
        <translation>No se ha podido añadir la foto</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>PhotoSlotLoader</name>
    <message>
        <source>Images (%1)</source>
        <translation>Imágenes (%1)</translation>
    </message>
</context>
<context>
    <name>RecipeSheet</name>
    <message>
        <source>Title</source>
        <translation>Título</translation>
    </message>
    <message>
        <source>Made with</source>
        <translation>Creado con</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Plantilla</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>Opción</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texto</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <source>Aspect ratio</source>
        <translation>Proporción</translation>
    </message>
    <message>
        <source>Request</source>
        <translation>Solicitud</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>Text to Image</source>
        <translation>Texto a imagen</translation>
    </message>
    <message>
        <source>Restyle</source>
        <translation>Cambiar estilo</translation>
    </message>
    <message>
        <source>Face Swap</source>
        <translation>Cambio de cara</translation>
    </message>
    <message>
        <source>Enhance</source>
        <translation>Mejorar</translation>
    </message>
    <message>
        <source>How it was made</source>
        <translation>Cómo se hizo</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>No details were saved with this picture.</source>
        <translation>No se guardaron detalles con esta imagen.</translation>
    </message>
</context>
<context>
    <name>ResultModel</name>
    <message>
        <source>Saved to Photos ✓</source>
        <translation>Guardada en Fotos ✓</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the image.</source>
        <translation>No se ha podido guardar la imagen.</translation>
    </message>
    <message>
        <source>Allow photo access in Settings to save images.</source>
        <translation>Permite el acceso a las fotos en Ajustes para guardar imágenes.</translation>
    </message>
    <message>
        <source>In %1</source>
        <translation>En %1</translation>
    </message>
    <message>
        <source>Image copied.</source>
        <translation>Imagen copiada.</translation>
    </message>
</context>
<context>
    <name>ResultView</name>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Open full screen</source>
        <translation>Abrir a pantalla completa</translation>
    </message>
    <message>
        <source>Compare with the original</source>
        <translation>Comparar con el original</translation>
    </message>
    <message>
        <source>How it was made</source>
        <translation>Cómo se hizo</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Guardada</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Favorito</translation>
    </message>
    <message>
        <source>Enhance</source>
        <translation>Mejorar</translation>
    </message>
    <message>
        <source>Again</source>
        <translation>Otra vez</translation>
    </message>
    <message>
        <source>Delete this image?</source>
        <translation>¿Eliminar esta imagen?</translation>
    </message>
    <message>
        <source>It will be removed from your gallery. Copies saved to Photos stay.</source>
        <translation>Se quitará de tu galería. Las copias guardadas en Fotos se mantienen.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>RootView</name>
    <message>
        <source>We&apos;ll be right back</source>
        <translation>Volvemos enseguida</translation>
    </message>
    <message>
        <source>Lumora is getting an upgrade. Please check back in a little while.</source>
        <translation>Lumora se está mejorando. Vuelve dentro de un rato.</translation>
    </message>
    <message>
        <source>Update available</source>
        <translation>Actualización disponible</translation>
    </message>
    <message>
        <source>Please update Lumora from the App Store to keep creating.</source>
        <translation>Actualiza Lumora desde el App Store para seguir creando.</translation>
    </message>
    <message>
        <source>Trends</source>
        <translation>Tendencias</translation>
    </message>
    <message>
        <source>AI Tools</source>
        <translation>Herramientas IA</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Crear</translation>
    </message>
    <message>
        <source>My Art</source>
        <translation>Mis creaciones</translation>
    </message>
</context>
<context>
    <name>SafariView</name>
    <message>
        <source>Web page</source>
        <translation>Página web</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>This page opened in your web browser.</source>
        <translation>Esta página se ha abierto en tu navegador.</translation>
    </message>
    <message>
        <source>Pages can&apos;t be shown inside the app on this device.</source>
        <translation>En este dispositivo, las páginas no se pueden mostrar dentro de la app.</translation>
    </message>
    <message>
        <source>This page can&apos;t be opened on this device.</source>
        <translation>Esta página no se puede abrir en este dispositivo.</translation>
    </message>
    <message>
        <source>Address copied</source>
        <translation>Dirección copiada</translation>
    </message>
    <message>
        <source>Copy Address</source>
        <translation>Copiar dirección</translation>
    </message>
</context>
<context>
    <name>ScreenBar</name>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Support ID copied.</source>
        <translation>ID de soporte copiado.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Your pictures</source>
        <translation>Tus imágenes</translation>
    </message>
    <message>
        <source>Interests</source>
        <translation>Intereses</translation>
    </message>
    <message>
        <source>Include the prompt in saved pictures</source>
        <translation>Incluir el prompt al guardar</translation>
    </message>
    <message>
        <source>Legal</source>
        <translation>Legal</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Condiciones de uso</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Política de privacidad</translation>
    </message>
    <message>
        <source>EULA</source>
        <translation>EULA</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Soporte</translation>
    </message>
    <message>
        <source>Support ID</source>
        <translation>ID de soporte</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versión</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>ShareSheet</name>
    <message>
        <source>Copied</source>
        <translation>Copiada</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Guardada</translation>
    </message>
    <message>
        <source>That didn&apos;t work</source>
        <translation>No ha funcionado</translation>
    </message>
    <message>
        <source>Saving is not available on this device</source>
        <translation>No se puede guardar en este dispositivo</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
    <message>
        <source>Copy Image</source>
        <translation>Copiar imagen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Save As…</source>
        <translation>Guardar como…</translation>
    </message>
    <message>
        <source>Open With Default App</source>
        <translation>Abrir con la app predeterminada</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg)</source>
        <translation>Imágenes (*.png *.jpg *.jpeg)</translation>
    </message>
</context>
<context>
    <name>Style</name>
    <message>
        <source>None</source>
        <translation>Ninguno</translation>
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
        <translation>Acuarela</translation>
    </message>
    <message>
        <source>Cyberpunk</source>
        <translation>Cyberpunk</translation>
    </message>
    <message>
        <source>Fantasy</source>
        <translation>Fantasía</translation>
    </message>
    <message>
        <source>Oil Painting</source>
        <translation>Óleo</translation>
    </message>
</context>
<context>
    <name>TemplateCard</name>
    <message>
        <source>New</source>
        <translation>Nuevo</translation>
    </message>
    <message>
        <source>🔥 Hot</source>
        <translation>🔥 Popular</translation>
    </message>
    <message numerus="yes">
        <source>%n photos</source>
        <translation>
            <numerusform>%n foto</numerusform>
            <numerusform>%n fotos</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TemplateDetailModel</name>
    <message>
        <source>Create</source>
        <translation>Crear</translation>
    </message>
    <message>
        <source>Add photos</source>
        <translation>Añadir fotos</translation>
    </message>
    <message>
        <source>Add a photo</source>
        <translation>Añadir una foto</translation>
    </message>
    <message>
        <source>Add a description</source>
        <translation>Añadir una descripción</translation>
    </message>
    <message>
        <source>Your photo</source>
        <translation>Tu foto</translation>
    </message>
    <message>
        <source>Describe it</source>
        <translation>Descríbelo</translation>
    </message>
    <message>
        <source>Customize (optional)</source>
        <translation>Personalizar (opcional)</translation>
    </message>
</context>
<context>
    <name>TemplateDetailView</name>
    <message>
        <source>Style</source>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>Couldn&apos;t create image</source>
        <translation>No se ha podido crear la imagen</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Reintentar</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>ToolsView</name>
    <message>
        <source>AI Tools</source>
        <translation>Herramientas IA</translation>
    </message>
</context>
<context>
    <name>ViewerView</name>
    <message>
        <source>Viewer</source>
        <translation>Visor</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Compare with the original</source>
        <translation>Comparar con el original</translation>
    </message>
    <message>
        <source>How it was made</source>
        <translation>Cómo se hizo</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Más</translation>
    </message>
</context>
<context>
    <name>WelcomePage</name>
    <message>
        <source>Turn your photos into viral art</source>
        <translation>Convierte tus fotos en arte viral</translation>
    </message>
    <message>
        <source>New trends every week, ready in seconds.</source>
        <translation>Nuevas tendencias cada semana, listas en segundos.</translation>
    </message>
</context>
<context>
    <name>generation::Generator</name>
    <message>
        <source>Face Swap</source>
        <translation>Cambio de cara</translation>
    </message>
    <message>
        <source>Enhanced</source>
        <translation>Mejorada</translation>
    </message>
    <message>
        <source>Your image is ready ✨</source>
        <translation>Tu imagen está lista ✨</translation>
    </message>
    <message>
        <source>Couldn&apos;t create image</source>
        <translation>No se ha podido crear la imagen</translation>
    </message>
    <message>
        <source>The generation was cancelled.</source>
        <translation>Se ha cancelado la creación.</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again.</source>
        <translation>Algo ha salido mal. Vuelve a intentarlo.</translation>
    </message>
</context>
</TS>
