<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>BackendError</name>
    <message>
        <source>Lumora is being updated. Please try again in a few minutes.</source>
        <translation>O Lumora está sendo atualizado. Tente de novo em alguns minutos.</translation>
    </message>
    <message>
        <source>The AI couldn&apos;t use this photo, so your credit was refunded. Please try a different photo — clear, well-lit selfies work best.</source>
        <translation>A IA não conseguiu usar esta foto, então seu crédito foi devolvido. Tente outra foto — selfies nítidas e bem iluminadas funcionam melhor.</translation>
    </message>
    <message>
        <source>We couldn&apos;t create this image. Your credit was refunded — please try another photo.</source>
        <translation>Não foi possível criar esta imagem. Seu crédito foi devolvido — tente outra foto.</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again.</source>
        <translation>Algo deu errado. Tente de novo.</translation>
    </message>
    <message>
        <source>The request was cancelled.</source>
        <translation>A solicitação foi cancelada.</translation>
    </message>
    <message>
        <source>The request timed out.</source>
        <translation>A solicitação expirou.</translation>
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
        <translation>DEPOIS</translation>
    </message>
    <message>
        <source>Before and after</source>
        <translation>Antes e depois</translation>
    </message>
</context>
<context>
    <name>CameraPicker</name>
    <message>
        <source>No camera found</source>
        <translation>Nenhuma câmera encontrada</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Take Photo</source>
        <translation>Tirar foto</translation>
    </message>
</context>
<context>
    <name>CatalogStore</name>
    <message>
        <source>Trending</source>
        <translation>Em alta</translation>
    </message>
    <message>
        <source>Toys &amp; Figures</source>
        <translation>Brinquedos e bonecos</translation>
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
        <translation>Diversão</translation>
    </message>
    <message>
        <source>Couples &amp; Family</source>
        <translation>Casais e família</translation>
    </message>
    <message>
        <source>Photo Tools</source>
        <translation>Ferramentas de foto</translation>
    </message>
</context>
<context>
    <name>CreateModel</name>
    <message>
        <source>Text to Image</source>
        <translation>Texto para imagem</translation>
    </message>
    <message>
        <source>Restyle</source>
        <translation>Mudar estilo</translation>
    </message>
    <message>
        <source>Face Swap</source>
        <translation>Troca de rosto</translation>
    </message>
    <message>
        <source>Describe the new look…</source>
        <translation>Descreva o novo visual…</translation>
    </message>
    <message>
        <source>Describe what you want to see…</source>
        <translation>Descreva o que você quer ver…</translation>
    </message>
</context>
<context>
    <name>CreateView</name>
    <message>
        <source>Create</source>
        <translation>Criar</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>Aspect ratio</source>
        <translation>Proporção</translation>
    </message>
    <message>
        <source>Your photo</source>
        <translation>Sua foto</translation>
    </message>
    <message>
        <source>Target photo</source>
        <translation>Foto de destino</translation>
    </message>
    <message>
        <source>Your face</source>
        <translation>Seu rosto</translation>
    </message>
    <message>
        <source>Couldn&apos;t create image</source>
        <translation>Não foi possível criar a imagem</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Tentar de novo</translation>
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
        <translation>Experimente agora</translation>
    </message>
</context>
<context>
    <name>GalleryView</name>
    <message numerus="yes">
        <source>Delete %n image(s)?</source>
        <translation>
            <numerusform>Apagar %n imagem?</numerusform>
            <numerusform>Apagar %n imagens?</numerusform>
        </translation>
    </message>
    <message>
        <source>They will be removed from your gallery. Copies saved to Photos stay.</source>
        <translation>Elas serão removidas da sua galeria. As cópias salvas em Fotos continuam lá.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Apagar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>My Art</source>
        <translation>Minhas criações</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Selecionar</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>Favoritos</translation>
    </message>
    <message>
        <source>Delete (%1)</source>
        <translation>Apagar (%1)</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Imagem</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Favorito</translation>
    </message>
    <message>
        <source>No favorites yet</source>
        <translation>Nenhum favorito ainda</translation>
    </message>
    <message>
        <source>Nothing here yet</source>
        <translation>Nada por aqui ainda</translation>
    </message>
    <message>
        <source>Tap the heart on an image to keep it here.</source>
        <translation>Toque no coração de uma imagem para guardá-la aqui.</translation>
    </message>
    <message>
        <source>Your creations are saved here on your device.</source>
        <translation>Suas criações ficam salvas aqui, no seu dispositivo.</translation>
    </message>
</context>
<context>
    <name>GeneratingOverlay</name>
    <message>
        <source>Reading your photo…</source>
        <translation>Lendo sua foto…</translation>
    </message>
    <message>
        <source>Mixing the magic…</source>
        <translation>Misturando a mágica…</translation>
    </message>
    <message>
        <source>Painting the details…</source>
        <translation>Pintando os detalhes…</translation>
    </message>
    <message>
        <source>Almost there…</source>
        <translation>Quase lá…</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Progresso</translation>
    </message>
    <message>
        <source>Usually takes 10–30 seconds. You can leave the app; we&apos;ll notify you.</source>
        <translation>Costuma levar de 10 a 30 segundos. Você pode sair do app; vamos te avisar.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Reading your prompt…</source>
        <translation>Lendo seu prompt…</translation>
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
        <translation>🔥 Em alta agora</translation>
    </message>
</context>
<context>
    <name>InterestsEditor</name>
    <message>
        <source>Interests</source>
        <translation>Interesses</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
</context>
<context>
    <name>InterestsPage</name>
    <message>
        <source>What do you want to create?</source>
        <translation>O que você quer criar?</translation>
    </message>
    <message>
        <source>Pick as many as you like. We&apos;ll show these first.</source>
        <translation>Escolha quantos quiser. Vamos mostrá-los primeiro.</translation>
    </message>
</context>
<context>
    <name>NetworkError</name>
    <message>
        <source>A secure connection to the server couldn&apos;t be made.</source>
        <translation>Não foi possível estabelecer uma conexão segura com o servidor.</translation>
    </message>
    <message>
        <source>Couldn&apos;t reach the server. Check your connection and try again.</source>
        <translation>Não foi possível acessar o servidor. Verifique sua conexão e tente de novo.</translation>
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
        <translation>Saiba na hora em que ficar pronto</translation>
    </message>
    <message>
        <source>We&apos;ll let you know when your creation is done and when a new trend drops. No spam.</source>
        <translation>Avisamos quando sua criação ficar pronta e quando surgir uma nova tendência. Sem spam.</translation>
    </message>
</context>
<context>
    <name>OnboardingModel</name>
    <message>
        <source>Become an action figure</source>
        <translation>Vire um boneco colecionável</translation>
    </message>
    <message>
        <source>The viral toy-box trend, with your face, name and accessories.</source>
        <translation>A tendência viral do boneco na caixa, com seu rosto, nome e acessórios.</translation>
    </message>
    <message>
        <source>Anime film magic</source>
        <translation>A magia dos filmes de anime</translation>
    </message>
    <message>
        <source>Hand-painted, dreamy animation style in one tap.</source>
        <translation>Um estilo de animação sonhador e pintado à mão, com um toque.</translation>
    </message>
    <message>
        <source>Become a superhero</source>
        <translation>Vire um super-herói</translation>
    </message>
    <message>
        <source>Cinematic hero posters starring you.</source>
        <translation>Pôsteres de herói dignos de cinema, estrelando você.</translation>
    </message>
    <message>
        <source>Bring old photos back</source>
        <translation>Dê vida nova a fotos antigas</translation>
    </message>
    <message>
        <source>Remove scratches, fix fading and sharpen faces.</source>
        <translation>Remova arranhões, recupere as cores e deixe os rostos nítidos.</translation>
    </message>
    <message>
        <source>Meet your pet&apos;s human side</source>
        <translation>Conheça o lado humano do seu pet</translation>
    </message>
    <message>
        <source>Plus figurines, chibi stickers, superheroes and more.</source>
        <translation>E ainda bonecos, figurinhas chibi, super-heróis e muito mais.</translation>
    </message>
    <message>
        <source>Studio headshots, no studio</source>
        <translation>Retratos de estúdio, sem estúdio</translation>
    </message>
    <message>
        <source>LinkedIn-ready portraits from a casual selfie.</source>
        <translation>Retratos prontos para o LinkedIn a partir de uma selfie qualquer.</translation>
    </message>
    <message>
        <source>Viral trends</source>
        <translation>Tendências virais</translation>
    </message>
    <message>
        <source>Toys &amp; figures</source>
        <translation>Brinquedos e bonecos</translation>
    </message>
    <message>
        <source>Art styles</source>
        <translation>Estilos artísticos</translation>
    </message>
    <message>
        <source>Portraits &amp; headshots</source>
        <translation>Retratos e fotos de perfil</translation>
    </message>
    <message>
        <source>Family &amp; pets</source>
        <translation>Família e pets</translation>
    </message>
    <message>
        <source>Fix &amp; enhance photos</source>
        <translation>Corrigir e melhorar fotos</translation>
    </message>
    <message>
        <source>Let&apos;s go</source>
        <translation>Vamos lá</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>Pular</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>Turn on notifications</source>
        <translation>Ativar notificações</translation>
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
        <translation>Procurar…</translation>
    </message>
    <message>
        <source>No pictures found</source>
        <translation>Nenhuma imagem encontrada</translation>
    </message>
    <message>
        <source>Pictures in your Pictures, Desktop and Downloads folders show up here. Browse to pick one from anywhere else.</source>
        <translation>As imagens das suas pastas Imagens, Área de Trabalho e Downloads aparecem aqui. Use “Procurar…” para escolher uma de outro lugar.</translation>
    </message>
</context>
<context>
    <name>PhotoSlot</name>
    <message>
        <source>There is no picture on the clipboard.</source>
        <translation>Não há nenhuma imagem na área de transferência.</translation>
    </message>
    <message>
        <source>Photo chosen</source>
        <translation>Foto escolhida</translation>
    </message>
    <message>
        <source>No photo</source>
        <translation>Sem foto</translation>
    </message>
    <message>
        <source>Photo Library</source>
        <translation>Fototeca</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Câmera</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Camera access is off</source>
        <translation>O acesso à câmera está desativado</translation>
    </message>
    <message>
        <source>Allow camera access in Settings to take a photo, or pick one from your library.</source>
        <translation>Permita o acesso à câmera em Ajustes para tirar uma foto, ou escolha uma da sua fototeca.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Abrir Ajustes</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Agora não</translation>
    </message>
    <message>
        <source>That file is not a picture Lumora can open. Pick a JPEG, PNG or another picture file.</source>
        <translation>O Lumora não consegue abrir esse arquivo como imagem. Escolha um JPEG, PNG ou outro arquivo de imagem.</translation>
    </message>
    <message>
        <source>The file browser is not available on this device.</source>
        <translation>O seletor de arquivos não está disponível neste dispositivo.</translation>
    </message>
    <message>
        <source>The camera is not available on this device.</source>
        <translation>A câmera não está disponível neste dispositivo.</translation>
    </message>
    <message>
        <source>Couldn&apos;t add the photo</source>
        <translation>Não foi possível adicionar a foto</translation>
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
        <translation>Imagens (%1)</translation>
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
        <translation>Criado com</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>Modelo</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>Opção</translation>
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
        <translation>Proporção</translation>
    </message>
    <message>
        <source>Request</source>
        <translation>Solicitação</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>Text to Image</source>
        <translation>Texto para imagem</translation>
    </message>
    <message>
        <source>Restyle</source>
        <translation>Mudar estilo</translation>
    </message>
    <message>
        <source>Face Swap</source>
        <translation>Troca de rosto</translation>
    </message>
    <message>
        <source>Enhance</source>
        <translation>Melhorar</translation>
    </message>
    <message>
        <source>How it was made</source>
        <translation>Como foi feita</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>No details were saved with this picture.</source>
        <translation>Nenhum detalhe foi salvo com esta imagem.</translation>
    </message>
</context>
<context>
    <name>ResultModel</name>
    <message>
        <source>Saved to Photos ✓</source>
        <translation>Salva em Fotos ✓</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the image.</source>
        <translation>Não foi possível salvar a imagem.</translation>
    </message>
    <message>
        <source>Allow photo access in Settings to save images.</source>
        <translation>Permita o acesso às fotos em Ajustes para salvar imagens.</translation>
    </message>
    <message>
        <source>In %1</source>
        <translation>Em %1</translation>
    </message>
    <message>
        <source>Image copied.</source>
        <translation>Imagem copiada.</translation>
    </message>
</context>
<context>
    <name>ResultView</name>
    <message>
        <source>Delete</source>
        <translation>Apagar</translation>
    </message>
    <message>
        <source>Open full screen</source>
        <translation>Abrir em tela cheia</translation>
    </message>
    <message>
        <source>Compare with the original</source>
        <translation>Comparar com a original</translation>
    </message>
    <message>
        <source>How it was made</source>
        <translation>Como foi feita</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartilhar</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>Favorito</translation>
    </message>
    <message>
        <source>Enhance</source>
        <translation>Melhorar</translation>
    </message>
    <message>
        <source>Again</source>
        <translation>De novo</translation>
    </message>
    <message>
        <source>Delete this image?</source>
        <translation>Apagar esta imagem?</translation>
    </message>
    <message>
        <source>It will be removed from your gallery. Copies saved to Photos stay.</source>
        <translation>Ela será removida da sua galeria. As cópias salvas em Fotos continuam lá.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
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
        <translation>Já voltamos</translation>
    </message>
    <message>
        <source>Lumora is getting an upgrade. Please check back in a little while.</source>
        <translation>O Lumora está passando por melhorias. Volte daqui a pouco.</translation>
    </message>
    <message>
        <source>Update available</source>
        <translation>Atualização disponível</translation>
    </message>
    <message>
        <source>Please update Lumora from the App Store to keep creating.</source>
        <translation>Atualize o Lumora na App Store para continuar criando.</translation>
    </message>
    <message>
        <source>Trends</source>
        <translation>Tendências</translation>
    </message>
    <message>
        <source>AI Tools</source>
        <translation>Ferramentas de IA</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Criar</translation>
    </message>
    <message>
        <source>My Art</source>
        <translation>Minhas criações</translation>
    </message>
</context>
<context>
    <name>SafariView</name>
    <message>
        <source>Web page</source>
        <translation>Página da web</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>This page opened in your web browser.</source>
        <translation>Esta página foi aberta no seu navegador.</translation>
    </message>
    <message>
        <source>Pages can&apos;t be shown inside the app on this device.</source>
        <translation>Neste dispositivo, as páginas não podem ser exibidas dentro do app.</translation>
    </message>
    <message>
        <source>This page can&apos;t be opened on this device.</source>
        <translation>Esta página não pode ser aberta neste dispositivo.</translation>
    </message>
    <message>
        <source>Address copied</source>
        <translation>Endereço copiado</translation>
    </message>
    <message>
        <source>Copy Address</source>
        <translation>Copiar endereço</translation>
    </message>
</context>
<context>
    <name>ScreenBar</name>
    <message>
        <source>Back</source>
        <translation>Voltar</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Support ID copied.</source>
        <translation>ID de suporte copiado.</translation>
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
        <translation>Suas imagens</translation>
    </message>
    <message>
        <source>Interests</source>
        <translation>Interesses</translation>
    </message>
    <message>
        <source>Include the prompt in saved pictures</source>
        <translation>Incluir o prompt nas imagens</translation>
    </message>
    <message>
        <source>Legal</source>
        <translation>Jurídico</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Termos de Uso</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Política de Privacidade</translation>
    </message>
    <message>
        <source>EULA</source>
        <translation>EULA</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Suporte</translation>
    </message>
    <message>
        <source>Support ID</source>
        <translation>ID de suporte</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>Versão</translation>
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
        <translation>Copiada</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>That didn&apos;t work</source>
        <translation>Não deu certo</translation>
    </message>
    <message>
        <source>Saving is not available on this device</source>
        <translation>Não é possível salvar neste dispositivo</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartilhar</translation>
    </message>
    <message>
        <source>Copy Image</source>
        <translation>Copiar imagem</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Save As…</source>
        <translation>Salvar como…</translation>
    </message>
    <message>
        <source>Open With Default App</source>
        <translation>Abrir com o app padrão</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg)</source>
        <translation>Imagens (*.png *.jpg *.jpeg)</translation>
    </message>
</context>
<context>
    <name>Style</name>
    <message>
        <source>None</source>
        <translation>Nenhum</translation>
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
        <translation>Aquarela</translation>
    </message>
    <message>
        <source>Cyberpunk</source>
        <translation>Cyberpunk</translation>
    </message>
    <message>
        <source>Fantasy</source>
        <translation>Fantasia</translation>
    </message>
    <message>
        <source>Oil Painting</source>
        <translation>Pintura a óleo</translation>
    </message>
</context>
<context>
    <name>TemplateCard</name>
    <message>
        <source>New</source>
        <translation>Novo</translation>
    </message>
    <message>
        <source>🔥 Hot</source>
        <translation>🔥 Em alta</translation>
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
        <translation>Criar</translation>
    </message>
    <message>
        <source>Add photos</source>
        <translation>Adicionar fotos</translation>
    </message>
    <message>
        <source>Add a photo</source>
        <translation>Adicionar uma foto</translation>
    </message>
    <message>
        <source>Add a description</source>
        <translation>Adicionar uma descrição</translation>
    </message>
    <message>
        <source>Your photo</source>
        <translation>Sua foto</translation>
    </message>
    <message>
        <source>Describe it</source>
        <translation>Descreva</translation>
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
        <translation>Não foi possível criar a imagem</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Tentar de novo</translation>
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
        <translation>Ferramentas de IA</translation>
    </message>
</context>
<context>
    <name>ViewerView</name>
    <message>
        <source>Viewer</source>
        <translation>Visualizador</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Compare with the original</source>
        <translation>Comparar com a original</translation>
    </message>
    <message>
        <source>How it was made</source>
        <translation>Como foi feita</translation>
    </message>
    <message>
        <source>More</source>
        <translation>Mais</translation>
    </message>
</context>
<context>
    <name>WelcomePage</name>
    <message>
        <source>Turn your photos into viral art</source>
        <translation>Transforme suas fotos em arte viral</translation>
    </message>
    <message>
        <source>New trends every week, ready in seconds.</source>
        <translation>Novas tendências toda semana, prontas em segundos.</translation>
    </message>
</context>
<context>
    <name>generation::Generator</name>
    <message>
        <source>Face Swap</source>
        <translation>Troca de rosto</translation>
    </message>
    <message>
        <source>Enhanced</source>
        <translation>Melhorada</translation>
    </message>
    <message>
        <source>Your image is ready ✨</source>
        <translation>Sua imagem está pronta ✨</translation>
    </message>
    <message>
        <source>Couldn&apos;t create image</source>
        <translation>Não foi possível criar a imagem</translation>
    </message>
    <message>
        <source>The generation was cancelled.</source>
        <translation>A criação foi cancelada.</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again.</source>
        <translation>Algo deu errado. Tente de novo.</translation>
    </message>
</context>
</TS>
