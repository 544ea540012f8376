<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>BackendError</name>
    <message>
        <source>Lumora is being updated. Please try again in a few minutes.</source>
        <translation>Lumora を更新しています。数分後にもう一度お試しください。</translation>
    </message>
    <message>
        <source>The AI couldn&apos;t use this photo, so your credit was refunded. Please try a different photo — clear, well-lit selfies work best.</source>
        <translation>AI がこの写真を使えなかったため、クレジットを返却しました。別の写真でお試しください。明るくはっきりした自撮りがおすすめです。</translation>
    </message>
    <message>
        <source>We couldn&apos;t create this image. Your credit was refunded — please try another photo.</source>
        <translation>この画像を作成できませんでした。クレジットは返却済みです。別の写真でお試しください。</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again.</source>
        <translation>問題が発生しました。もう一度お試しください。</translation>
    </message>
    <message>
        <source>The request was cancelled.</source>
        <translation>リクエストはキャンセルされました。</translation>
    </message>
    <message>
        <source>The request timed out.</source>
        <translation>リクエストがタイムアウトしました。</translation>
    </message>
</context>
<context>
    <name>BeforeAfterView</name>
    <message>
        <source>BEFORE</source>
        <translation>ビフォー</translation>
    </message>
    <message>
        <source>AFTER</source>
        <translation>アフター</translation>
    </message>
    <message>
        <source>Before and after</source>
        <translation>ビフォー・アフター</translation>
    </message>
</context>
<context>
    <name>CameraPicker</name>
    <message>
        <source>No camera found</source>
        <translation>カメラが見つかりません</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Take Photo</source>
        <translation>写真を撮る</translation>
    </message>
</context>
<context>
    <name>CatalogStore</name>
    <message>
        <source>Trending</source>
        <translation>トレンド</translation>
    </message>
    <message>
        <source>Toys &amp; Figures</source>
        <translation>おもちゃ・フィギュア</translation>
    </message>
    <message>
        <source>Art Styles</source>
        <translation>アートスタイル</translation>
    </message>
    <message>
        <source>Portraits</source>
        <translation>ポートレート</translation>
    </message>
    <message>
        <source>Fun</source>
        <translation>おもしろ</translation>
    </message>
    <message>
        <source>Couples &amp; Family</source>
        <translation>カップル・家族</translation>
    </message>
    <message>
        <source>Photo Tools</source>
        <translation>写真ツール</translation>
    </message>
</context>
<context>
    <name>CreateModel</name>
    <message>
        <source>Text to Image</source>
        <translation>テキストから画像</translation>
    </message>
    <message>
        <source>Restyle</source>
        <translation>スタイル変換</translation>
    </message>
    <message>
        <source>Face Swap</source>
        <translation>顔入れ替え</translation>
    </message>
    <message>
        <source>Describe the new look…</source>
        <translation>新しいスタイルを入力…</translation>
    </message>
    <message>
        <source>Describe what you want to see…</source>
        <translation>見たいものを入力…</translation>
    </message>
</context>
<context>
    <name>CreateView</name>
    <message>
        <source>Create</source>
        <translation>作成</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>スタイル</translation>
    </message>
    <message>
        <source>Aspect ratio</source>
        <translation>縦横比</translation>
    </message>
    <message>
        <source>Your photo</source>
        <translation>あなたの写真</translation>
    </message>
    <message>
        <source>Target photo</source>
        <translation>対象の写真</translation>
    </message>
    <message>
        <source>Your face</source>
        <translation>あなたの顔</translation>
    </message>
    <message>
        <source>Couldn&apos;t create image</source>
        <translation>画像を作成できませんでした</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>もう一度試す</translation>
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
        <translation>今すぐ試す</translation>
    </message>
</context>
<context>
    <name>GalleryView</name>
    <message numerus="yes">
        <source>Delete %n image(s)?</source>
        <translation>
            <numerusform>%n枚の画像を削除しますか？</numerusform>
        </translation>
    </message>
    <message>
        <source>They will be removed from your gallery. Copies saved to Photos stay.</source>
        <translation>ギャラリーから削除されます。写真アプリに保存したコピーは残ります。</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>My Art</source>
        <translation>マイアート</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>選択</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>お気に入り</translation>
    </message>
    <message>
        <source>Delete (%1)</source>
        <translation>削除（%1）</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>お気に入り</translation>
    </message>
    <message>
        <source>No favorites yet</source>
        <translation>お気に入りはまだありません</translation>
    </message>
    <message>
        <source>Nothing here yet</source>
        <translation>まだ何もありません</translation>
    </message>
    <message>
        <source>Tap the heart on an image to keep it here.</source>
        <translation>画像のハートをタップすると、ここに表示されます。</translation>
    </message>
    <message>
        <source>Your creations are saved here on your device.</source>
        <translation>作成した画像はこのデバイスに保存されます。</translation>
    </message>
</context>
<context>
    <name>GeneratingOverlay</name>
    <message>
        <source>Reading your photo…</source>
        <translation>写真を読み込んでいます…</translation>
    </message>
    <message>
        <source>Mixing the magic…</source>
        <translation>魔法をかけています…</translation>
    </message>
    <message>
        <source>Painting the details…</source>
        <translation>細部を描いています…</translation>
    </message>
    <message>
        <source>Almost there…</source>
        <translation>もうすぐです…</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>進行状況</translation>
    </message>
    <message>
        <source>Usually takes 10–30 seconds. You can leave the app; we&apos;ll notify you.</source>
        <translation>通常 10〜30 秒かかります。アプリを離れても、完成したらお知らせします。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Reading your prompt…</source>
        <translation>プロンプトを読み込んでいます…</translation>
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
        <translation>設定</translation>
    </message>
    <message>
        <source>🔥 Trending now</source>
        <translation>🔥 いま話題</translation>
    </message>
</context>
<context>
    <name>InterestsEditor</name>
    <message>
        <source>Interests</source>
        <translation>興味</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>InterestsPage</name>
    <message>
        <source>What do you want to create?</source>
        <translation>何を作りたいですか？</translation>
    </message>
    <message>
        <source>Pick as many as you like. We&apos;ll show these first.</source>
        <translation>いくつでも選べます。選んだものを先に表示します。</translation>
    </message>
</context>
<context>
    <name>NetworkError</name>
    <message>
        <source>A secure connection to the server couldn&apos;t be made.</source>
        <translation>サーバーと安全に接続できませんでした。</translation>
    </message>
    <message>
        <source>Couldn&apos;t reach the server. Check your connection and try again.</source>
        <translation>サーバーに接続できません。接続を確認して、もう一度お試しください。</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>Open</source>
        <translation>開く</translation>
    </message>
</context>
<context>
    <name>NotificationsPage</name>
    <message>
        <source>Know the moment it&apos;s ready</source>
        <translation>完成したらすぐにお知らせ</translation>
    </message>
    <message>
        <source>We&apos;ll let you know when your creation is done and when a new trend drops. No spam.</source>
        <translation>作品の完成や新しいトレンドの登場をお知らせします。迷惑な通知は送りません。</translation>
    </message>
</context>
<context>
    <name>OnboardingModel</name>
    <message>
        <source>Become an action figure</source>
        <translation>アクションフィギュアになろう</translation>
    </message>
    <message>
        <source>The viral toy-box trend, with your face, name and accessories.</source>
        <translation>話題のおもちゃ箱トレンドを、あなたの顔と名前、小物で。</translation>
    </message>
    <message>
        <source>Anime film magic</source>
        <translation>アニメ映画の魔法</translation>
    </message>
    <message>
        <source>Hand-painted, dreamy animation style in one tap.</source>
        <translation>手描きの幻想的なアニメ風に、ワンタップで。</translation>
    </message>
    <message>
        <source>Become a superhero</source>
        <translation>スーパーヒーローになろう</translation>
    </message>
    <message>
        <source>Cinematic hero posters starring you.</source>
        <translation>あなたが主役の映画風ヒーローポスター。</translation>
    </message>
    <message>
        <source>Bring old photos back</source>
        <translation>古い写真をよみがえらせよう</translation>
    </message>
    <message>
        <source>Remove scratches, fix fading and sharpen faces.</source>
        <translation>傷を消し、色あせを直し、顔をくっきりと。</translation>
    </message>
    <message>
        <source>Meet your pet&apos;s human side</source>
        <translation>ペットの人間の姿に会おう</translation>
    </message>
    <message>
        <source>Plus figurines, chibi stickers, superheroes and more.</source>
        <translation>ほかにもフィギュア、ちびキャラステッカー、ヒーローなど。</translation>
    </message>
    <message>
        <source>Studio headshots, no studio</source>
        <translation>スタジオなしでスタジオ級の写真</translation>
    </message>
    <message>
        <source>LinkedIn-ready portraits from a casual selfie.</source>
        <translation>普段の自撮りから LinkedIn 向けのプロフィール写真を。</translation>
    </message>
    <message>
        <source>Viral trends</source>
        <translation>話題のトレンド</translation>
    </message>
    <message>
        <source>Toys &amp; figures</source>
        <translation>おもちゃ・フィギュア</translation>
    </message>
    <message>
        <source>Art styles</source>
        <translation>アートスタイル</translation>
    </message>
    <message>
        <source>Portraits &amp; headshots</source>
        <translation>ポートレート・証明写真</translation>
    </message>
    <message>
        <source>Family &amp; pets</source>
        <translation>家族・ペット</translation>
    </message>
    <message>
        <source>Fix &amp; enhance photos</source>
        <translation>写真の補正・高画質化</translation>
    </message>
    <message>
        <source>Let&apos;s go</source>
        <translation>はじめる</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>スキップ</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>続ける</translation>
    </message>
    <message>
        <source>Turn on notifications</source>
        <translation>通知をオンにする</translation>
    </message>
</context>
<context>
    <name>PhotoPickerSheet</name>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>参照…</translation>
    </message>
    <message>
        <source>No pictures found</source>
        <translation>画像が見つかりません</translation>
    </message>
    <message>
        <source>Pictures in your Pictures, Desktop and Downloads folders show up here. Browse to pick one from anywhere else.</source>
        <translation>「ピクチャ」「デスクトップ」「ダウンロード」フォルダの画像がここに表示されます。ほかの場所から選ぶには「参照…」を使います。</translation>
    </message>
</context>
<context>
    <name>PhotoSlot</name>
    <message>
        <source>There is no picture on the clipboard.</source>
        <translation>クリップボードに画像がありません。</translation>
    </message>
    <message>
        <source>Photo chosen</source>
        <translation>写真を選択済み</translation>
    </message>
    <message>
        <source>No photo</source>
        <translation>写真なし</translation>
    </message>
    <message>
        <source>Photo Library</source>
        <translation>写真ライブラリ</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>カメラ</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>取り除く</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Camera access is off</source>
        <translation>カメラへのアクセスがオフです</translation>
    </message>
    <message>
        <source>Allow camera access in Settings to take a photo, or pick one from your library.</source>
        <translation>写真を撮るには設定でカメラへのアクセスを許可するか、ライブラリから写真を選んでください。</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>設定を開く</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>今はしない</translation>
    </message>
    <message>
        <source>That file is not a picture Lumora can open. Pick a JPEG, PNG or another picture file.</source>
        <translation>このファイルは Lumora で開ける画像ではありません。JPEG、PNG などの画像ファイルを選んでください。</translation>
    </message>
    <message>
        <source>The file browser is not available on this device.</source>
        <translation>このデバイスではファイルの参照を利用できません。</translation>
    </message>
    <message>
        <source>The camera is not available on this device.</source>
        <translation>このデバイスではカメラを利用できません。</translation>
    </message>
    <message>
        <source>Couldn&apos;t add the photo</source>
        <translation>写真を追加できませんでした</translation>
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
        <translation>画像（%1）</translation>
    </message>
</context>
<context>
    <name>RecipeSheet</name>
    <message>
        <source>Title</source>
        <translation>タイトル</translation>
    </message>
    <message>
        <source>Made with</source>
        <translation>作成方法</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>テンプレート</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>テキスト</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>プロンプト</translation>
    </message>
    <message>
        <source>Aspect ratio</source>
        <translation>縦横比</translation>
    </message>
    <message>
        <source>Request</source>
        <translation>リクエスト</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日付</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>ソフトウェア</translation>
    </message>
    <message>
        <source>Text to Image</source>
        <translation>テキストから画像</translation>
    </message>
    <message>
        <source>Restyle</source>
        <translation>スタイル変換</translation>
    </message>
    <message>
        <source>Face Swap</source>
        <translation>顔入れ替え</translation>
    </message>
    <message>
        <source>Enhance</source>
        <translation>高画質化</translation>
    </message>
    <message>
        <source>How it was made</source>
        <translation>作成の詳細</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>No details were saved with this picture.</source>
        <translation>この画像には詳細が保存されていません。</translation>
    </message>
</context>
<context>
    <name>ResultModel</name>
    <message>
        <source>Saved to Photos ✓</source>
        <translation>写真に保存しました ✓</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the image.</source>
        <translation>画像を保存できませんでした。</translation>
    </message>
    <message>
        <source>Allow photo access in Settings to save images.</source>
        <translation>画像を保存するには、設定で写真へのアクセスを許可してください。</translation>
    </message>
    <message>
        <source>In %1</source>
        <translation>保存先: %1</translation>
    </message>
    <message>
        <source>Image copied.</source>
        <translation>画像をコピーしました。</translation>
    </message>
</context>
<context>
    <name>ResultView</name>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Open full screen</source>
        <translation>全画面で開く</translation>
    </message>
    <message>
        <source>Compare with the original</source>
        <translation>元の写真と比べる</translation>
    </message>
    <message>
        <source>How it was made</source>
        <translation>作成の詳細</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>共有</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>保存済み</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>お気に入り</translation>
    </message>
    <message>
        <source>Enhance</source>
        <translation>高画質化</translation>
    </message>
    <message>
        <source>Again</source>
        <translation>もう一度</translation>
    </message>
    <message>
        <source>Delete this image?</source>
        <translation>この画像を削除しますか？</translation>
    </message>
    <message>
        <source>It will be removed from your gallery. Copies saved to Photos stay.</source>
        <translation>ギャラリーから削除されます。写真アプリに保存したコピーは残ります。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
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
        <translation>まもなく再開します</translation>
    </message>
    <message>
        <source>Lumora is getting an upgrade. Please check back in a little while.</source>
        <translation>Lumora をアップグレード中です。しばらくしてからもう一度ご確認ください。</translation>
    </message>
    <message>
        <source>Update available</source>
        <translation>アップデートがあります</translation>
    </message>
    <message>
        <source>Please update Lumora from the App Store to keep creating.</source>
        <translation>作成を続けるには、App Store で Lumora をアップデートしてください。</translation>
    </message>
    <message>
        <source>Trends</source>
        <translation>トレンド</translation>
    </message>
    <message>
        <source>AI Tools</source>
        <translation>AI ツール</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>作成</translation>
    </message>
    <message>
        <source>My Art</source>
        <translation>マイアート</translation>
    </message>
</context>
<context>
    <name>SafariView</name>
    <message>
        <source>Web page</source>
        <translation>ウェブページ</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>This page opened in your web browser.</source>
        <translation>このページはウェブブラウザで開きました。</translation>
    </message>
    <message>
        <source>Pages can&apos;t be shown inside the app on this device.</source>
        <translation>このデバイスでは、アプリ内でページを表示できません。</translation>
    </message>
    <message>
        <source>This page can&apos;t be opened on this device.</source>
        <translation>このページはこのデバイスでは開けません。</translation>
    </message>
    <message>
        <source>Address copied</source>
        <translation>アドレスをコピーしました</translation>
    </message>
    <message>
        <source>Copy Address</source>
        <translation>アドレスをコピー</translation>
    </message>
</context>
<context>
    <name>ScreenBar</name>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Support ID copied.</source>
        <translation>サポート ID をコピーしました。</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Your pictures</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>Interests</source>
        <translation>興味</translation>
    </message>
    <message>
        <source>Include the prompt in saved pictures</source>
        <translation>保存する画像にプロンプトを含める</translation>
    </message>
    <message>
        <source>Legal</source>
        <translation>法的情報</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>利用規約</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>プライバシーポリシー</translation>
    </message>
    <message>
        <source>EULA</source>
        <translation>使用許諾契約</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>サポート</translation>
    </message>
    <message>
        <source>Support ID</source>
        <translation>サポート ID</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>バージョン</translation>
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
        <translation>コピーしました</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>保存済み</translation>
    </message>
    <message>
        <source>That didn&apos;t work</source>
        <translation>うまくいきませんでした</translation>
    </message>
    <message>
        <source>Saving is not available on this device</source>
        <translation>このデバイスでは保存できません</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>共有</translation>
    </message>
    <message>
        <source>Copy Image</source>
        <translation>画像をコピー</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>Save As…</source>
        <translation>名前を付けて保存…</translation>
    </message>
    <message>
        <source>Open With Default App</source>
        <translation>既定のアプリで開く</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg)</source>
        <translation>画像 (*.png *.jpg *.jpeg)</translation>
    </message>
</context>
<context>
    <name>Style</name>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>写真</translation>
    </message>
    <message>
        <source>Anime</source>
        <translation>アニメ</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>Watercolor</source>
        <translation>水彩</translation>
    </message>
    <message>
        <source>Cyberpunk</source>
        <translation>サイバーパンク</translation>
    </message>
    <message>
        <source>Fantasy</source>
        <translation>ファンタジー</translation>
    </message>
    <message>
        <source>Oil Painting</source>
        <translation>油絵</translation>
    </message>
</context>
<context>
    <name>TemplateCard</name>
    <message>
        <source>New</source>
        <translation>新着</translation>
    </message>
    <message>
        <source>🔥 Hot</source>
        <translation>🔥 人気</translation>
    </message>
    <message numerus="yes">
        <source>%n photos</source>
        <translation>
            <numerusform>写真%n枚</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TemplateDetailModel</name>
    <message>
        <source>Create</source>
        <translation>作成</translation>
    </message>
    <message>
        <source>Add photos</source>
        <translation>写真を追加</translation>
    </message>
    <message>
        <source>Add a photo</source>
        <translation>写真を追加</translation>
    </message>
    <message>
        <source>Add a description</source>
        <translation>説明を追加</translation>
    </message>
    <message>
        <source>Your photo</source>
        <translation>あなたの写真</translation>
    </message>
    <message>
        <source>Describe it</source>
        <translation>説明を入力</translation>
    </message>
    <message>
        <source>Customize (optional)</source>
        <translation>カスタマイズ（任意）</translation>
    </message>
</context>
<context>
    <name>TemplateDetailView</name>
    <message>
        <source>Style</source>
        <translation>スタイル</translation>
    </message>
    <message>
        <source>Couldn&apos;t create image</source>
        <translation>画像を作成できませんでした</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>もう一度試す</translation>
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
        <translation>AI ツール</translation>
    </message>
</context>
<context>
    <name>ViewerView</name>
    <message>
        <source>Viewer</source>
        <translation>ビューア</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Compare with the original</source>
        <translation>元の写真と比べる</translation>
    </message>
    <message>
        <source>How it was made</source>
        <translation>作成の詳細</translation>
    </message>
    <message>
        <source>More</source>
        <translation>その他</translation>
    </message>
</context>
<context>
    <name>WelcomePage</name>
    <message>
        <source>Turn your photos into viral art</source>
        <translation>あなたの写真を話題のアートに</translation>
    </message>
    <message>
        <source>New trends every week, ready in seconds.</source>
        <translation>毎週新しいトレンド。数秒で完成。</translation>
    </message>
</context>
<context>
    <name>generation::Generator</name>
    <message>
        <source>Face Swap</source>
        <translation>顔入れ替え</translation>
    </message>
    <message>
        <source>Enhanced</source>
        <translation>高画質化済み</translation>
    </message>
    <message>
        <source>Your image is ready ✨</source>
        <translation>画像ができあがりました ✨</translation>
    </message>
    <message>
        <source>Couldn&apos;t create image</source>
        <translation>画像を作成できませんでした</translation>
    </message>
    <message>
        <source>The generation was cancelled.</source>
        <translation>作成はキャンセルされました。</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again.</source>
        <translation>問題が発生しました。もう一度お試しください。</translation>
    </message>
</context>
</TS>
