<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar" sourcelanguage="en">
<context>
    <name>BackendError</name>
    <message>
        <source>Lumora is being updated. Please try again in a few minutes.</source>
        <translation>يجري تحديث Lumora الآن. يُرجى المحاولة مرة أخرى بعد بضع دقائق.</translation>
    </message>
    <message>
        <source>The AI couldn&apos;t use this photo, so your credit was refunded. Please try a different photo — clear, well-lit selfies work best.</source>
        <translation>لم يتمكن الذكاء الاصطناعي من استخدام هذه الصورة، لذا استُرد رصيدك. جرّب صورة أخرى، فصور السيلفي الواضحة جيدة الإضاءة تعطي أفضل النتائج.</translation>
    </message>
    <message>
        <source>We couldn&apos;t create this image. Your credit was refunded — please try another photo.</source>
        <translation>تعذّر إنشاء هذه الصورة. استُرد رصيدك، جرّب صورة أخرى من فضلك.</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again.</source>
        <translation>حدث خطأ ما. يُرجى المحاولة مرة أخرى.</translation>
    </message>
    <message>
        <source>The request was cancelled.</source>
        <translation>أُلغي الطلب.</translation>
    </message>
    <message>
        <source>The request timed out.</source>
        <translation>انتهت مهلة الطلب.</translation>
    </message>
</context>
<context>
    <name>BeforeAfterView</name>
    <message>
        <source>BEFORE</source>
        <translation>قبل</translation>
    </message>
    <message>
        <source>AFTER</source>
        <translation>بعد</translation>
    </message>
    <message>
        <source>Before and after</source>
        <translation>قبل وبعد</translation>
    </message>
</context>
<context>
    <name>CameraPicker</name>
    <message>
        <source>No camera found</source>
        <translation>لم يُعثر على كاميرا</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Take Photo</source>
        <translation>التقاط صورة</translation>
    </message>
</context>
<context>
    <name>CatalogStore</name>
    <message>
        <source>Trending</source>
        <translation>الرائج</translation>
    </message>
    <message>
        <source>Toys &amp; Figures</source>
        <translation>ألعاب ومجسّمات</translation>
    </message>
    <message>
        <source>Art Styles</source>
        <translation>أنماط فنية</translation>
    </message>
    <message>
        <source>Portraits</source>
        <translation>صور شخصية</translation>
    </message>
    <message>
        <source>Fun</source>
        <translation>مرح</translation>
    </message>
    <message>
        <source>Couples &amp; Family</source>
        <translation>أزواج وعائلة</translation>
    </message>
    <message>
        <source>Photo Tools</source>
        <translation>أدوات الصور</translation>
    </message>
</context>
<context>
    <name>CreateModel</name>
    <message>
        <source>Text to Image</source>
        <translation>من نص إلى صورة</translation>
    </message>
    <message>
        <source>Restyle</source>
        <translation>تغيير النمط</translation>
    </message>
    <message>
        <source>Face Swap</source>
        <translation>تبديل الوجه</translation>
    </message>
    <message>
        <source>Describe the new look…</source>
        <translation>صِف المظهر الجديد…</translation>
    </message>
    <message>
        <source>Describe what you want to see…</source>
        <translation>صِف ما تريد أن تراه…</translation>
    </message>
</context>
<context>
    <name>CreateView</name>
    <message>
        <source>Create</source>
        <translation>إنشاء</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>النمط</translation>
    </message>
    <message>
        <source>Aspect ratio</source>
        <translation>نسبة العرض إلى الارتفاع</translation>
    </message>
    <message>
        <source>Your photo</source>
        <translation>صورتك</translation>
    </message>
    <message>
        <source>Target photo</source>
        <translation>الصورة المستهدفة</translation>
    </message>
    <message>
        <source>Your face</source>
        <translation>وجهك</translation>
    </message>
    <message>
        <source>Couldn&apos;t create image</source>
        <translation>تعذّر إنشاء الصورة</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>إعادة المحاولة</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>حسنًا</translation>
    </message>
</context>
<context>
    <name>EventCarousel</name>
    <message>
        <source>Try it now</source>
        <translation>جرّبه الآن</translation>
    </message>
</context>
<context>
    <name>GalleryView</name>
    <message numerus="yes">
        <source>Delete %n image(s)?</source>
        <translation>
            <numerusform>هل تريد حذف الصور؟</numerusform>
            <numerusform>هل تريد حذف صورة واحدة؟</numerusform>
            <numerusform>هل تريد حذف صورتين؟</numerusform>
            <numerusform>هل تريد حذف %n صور؟</numerusform>
            <numerusform>هل تريد حذف %n صورة؟</numerusform>
            <numerusform>هل تريد حذف %n صورة؟</numerusform>
        </translation>
    </message>
    <message>
        <source>They will be removed from your gallery. Copies saved to Photos stay.</source>
        <translation>ستُزال من معرضك. أما النسخ المحفوظة في الصور فتبقى.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>My Art</source>
        <translation>أعمالي</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>تحديد</translation>
    </message>
    <message>
        <source>Favorites</source>
        <translation>المفضلة</translation>
    </message>
    <message>
        <source>Delete (%1)</source>
        <translation>حذف (%1)</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>صورة</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>مفضلة</translation>
    </message>
    <message>
        <source>No favorites yet</source>
        <translation>لا توجد مفضلة بعد</translation>
    </message>
    <message>
        <source>Nothing here yet</source>
        <translation>لا شيء هنا بعد</translation>
    </message>
    <message>
        <source>Tap the heart on an image to keep it here.</source>
        <translation>اضغط على القلب في أي صورة لتحتفظ بها هنا.</translation>
    </message>
    <message>
        <source>Your creations are saved here on your device.</source>
        <translation>تُحفظ إبداعاتك هنا على جهازك.</translation>
    </message>
</context>
<context>
    <name>GeneratingOverlay</name>
    <message>
        <source>Reading your photo…</source>
        <translation>جارٍ قراءة صورتك…</translation>
    </message>
    <message>
        <source>Mixing the magic…</source>
        <translation>نمزج السحر…</translation>
    </message>
    <message>
        <source>Painting the details…</source>
        <translation>نرسم التفاصيل…</translation>
    </message>
    <message>
        <source>Almost there…</source>
        <translation>أوشكنا على الانتهاء…</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>التقدّم</translation>
    </message>
    <message>
        <source>Usually takes 10–30 seconds. You can leave the app; we&apos;ll notify you.</source>
        <translation>يستغرق عادةً من 10 إلى 30 ثانية. يمكنك مغادرة التطبيق وسنُعلمك.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Reading your prompt…</source>
        <translation>جارٍ قراءة وصفك…</translation>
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
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>🔥 Trending now</source>
        <translation>🔥 الرائج الآن</translation>
    </message>
</context>
<context>
    <name>InterestsEditor</name>
    <message>
        <source>Interests</source>
        <translation>الاهتمامات</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
</context>
<context>
    <name>InterestsPage</name>
    <message>
        <source>What do you want to create?</source>
        <translation>ماذا تريد أن تُنشئ؟</translation>
    </message>
    <message>
        <source>Pick as many as you like. We&apos;ll show these first.</source>
        <translation>اختر ما تشاء منها، وسنعرضها لك أولًا.</translation>
    </message>
</context>
<context>
    <name>NetworkError</name>
    <message>
        <source>A secure connection to the server couldn&apos;t be made.</source>
        <translation>تعذّر إنشاء اتصال آمن بالخادم.</translation>
    </message>
    <message>
        <source>Couldn&apos;t reach the server. Check your connection and try again.</source>
        <translation>تعذّر الوصول إلى الخادم. تحقّق من اتصالك وحاول مرة أخرى.</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>Open</source>
        <translation>فتح</translation>
    </message>
</context>
<context>
    <name>NotificationsPage</name>
    <message>
        <source>Know the moment it&apos;s ready</source>
        <translation>اعرف فور جاهزيتها</translation>
    </message>
    <message>
        <source>We&apos;ll let you know when your creation is done and when a new trend drops. No spam.</source>
        <translation>سنُعلمك عند اكتمال إبداعك وعند ظهور صيحة جديدة. بلا رسائل مزعجة.</translation>
    </message>
</context>
<context>
    <name>OnboardingModel</name>
    <message>
        <source>Become an action figure</source>
        <translation>تحوّل إلى مجسّم أكشن</translation>
    </message>
    <message>
        <source>The viral toy-box trend, with your face, name and accessories.</source>
        <translation>صيحة علبة الألعاب الرائجة بوجهك واسمك وإكسسواراتك.</translation>
    </message>
    <message>
        <source>Anime film magic</source>
        <translation>سحر أفلام الأنمي</translation>
    </message>
    <message>
        <source>Hand-painted, dreamy animation style in one tap.</source>
        <translation>أسلوب رسوم متحركة حالم مرسوم باليد بلمسة واحدة.</translation>
    </message>
    <message>
        <source>Become a superhero</source>
        <translation>كن بطلًا خارقًا</translation>
    </message>
    <message>
        <source>Cinematic hero posters starring you.</source>
        <translation>ملصقات أبطال سينمائية وأنت نجمها.</translation>
    </message>
    <message>
        <source>Bring old photos back</source>
        <translation>أعد الحياة إلى صورك القديمة</translation>
    </message>
    <message>
        <source>Remove scratches, fix fading and sharpen faces.</source>
        <translation>أزِل الخدوش وأصلح البهتان وأظهر الوجوه بوضوح.</translation>
    </message>
    <message>
        <source>Meet your pet&apos;s human side</source>
        <translation>تعرّف إلى الجانب البشري لحيوانك الأليف</translation>
    </message>
    <message>
        <source>Plus figurines, chibi stickers, superheroes and more.</source>
        <translation>وأيضًا مجسّمات وملصقات تشيبي وأبطال خارقون والمزيد.</translation>
    </message>
    <message>
        <source>Studio headshots, no studio</source>
        <translation>صور شخصية احترافية بلا استوديو</translation>
    </message>
    <message>
        <source>LinkedIn-ready portraits from a casual selfie.</source>
        <translation>صور احترافية جاهزة لـ LinkedIn من صورة سيلفي عادية.</translation>
    </message>
    <message>
        <source>Viral trends</source>
        <translation>صيحات رائجة</translation>
    </message>
    <message>
        <source>Toys &amp; figures</source>
        <translation>ألعاب ومجسّمات</translation>
    </message>
    <message>
        <source>Art styles</source>
        <translation>أنماط فنية</translation>
    </message>
    <message>
        <source>Portraits &amp; headshots</source>
        <translation>صور شخصية وصور ملف تعريف</translation>
    </message>
    <message>
        <source>Family &amp; pets</source>
        <translation>العائلة والحيوانات الأليفة</translation>
    </message>
    <message>
        <source>Fix &amp; enhance photos</source>
        <translation>إصلاح الصور وتحسينها</translation>
    </message>
    <message>
        <source>Let&apos;s go</source>
        <translation>لنبدأ</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>تخطي</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>متابعة</translation>
    </message>
    <message>
        <source>Turn on notifications</source>
        <translation>تفعيل الإشعارات</translation>
    </message>
</context>
<context>
    <name>PhotoPickerSheet</name>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>استعراض…</translation>
    </message>
    <message>
        <source>No pictures found</source>
        <translation>لم يُعثر على صور</translation>
    </message>
    <message>
        <source>Pictures in your Pictures, Desktop and Downloads folders show up here. Browse to pick one from anywhere else.</source>
        <translation>تظهر هنا الصور الموجودة في مجلدات الصور وسطح المكتب والتنزيلات. استخدم «استعراض…» لاختيار صورة من مكان آخر.</translation>
    </message>
</context>
<context>
    <name>PhotoSlot</name>
    <message>
        <source>There is no picture on the clipboard.</source>
        <translation>لا توجد صورة في الحافظة.</translation>
    </message>
    <message>
        <source>Photo chosen</source>
        <translation>تم اختيار الصورة</translation>
    </message>
    <message>
        <source>No photo</source>
        <translation>لا توجد صورة</translation>
    </message>
    <message>
        <source>Photo Library</source>
        <translation>مكتبة الصور</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>الكاميرا</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>إزالة</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Camera access is off</source>
        <translation>الوصول إلى الكاميرا متوقف</translation>
    </message>
    <message>
        <source>Allow camera access in Settings to take a photo, or pick one from your library.</source>
        <translation>اسمح بالوصول إلى الكاميرا من الإعدادات لالتقاط صورة، أو اختر صورة من مكتبتك.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>فتح الإعدادات</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>ليس الآن</translation>
    </message>
    <message>
        <source>That file is not a picture Lumora can open. Pick a JPEG, PNG or another picture file.</source>
        <translation>هذا الملف ليس صورة يستطيع Lumora فتحها. اختر ملف JPEG أو PNG أو ملف صورة آخر.</translation>
    </message>
    <message>
        <source>The file browser is not available on this device.</source>
        <translation>متصفح الملفات غير متاح على هذا الجهاز.</translation>
    </message>
    <message>
        <source>The camera is not available on this device.</source>
        <translation>الكاميرا غير متاحة على هذا الجهاز.</translation>
    </message>
    <message>
        <source>Couldn&apos;t add the photo</source>
        <translation>تعذّرت إضافة الصورة</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>حسنًا</translation>
    </message>
</context>
<context>
    <name>PhotoSlotLoader</name>
    <message>
        <source>Images (%1)</source>
        <translation>الصور (%1)</translation>
    </message>
</context>
<context>
    <name>RecipeSheet</name>
    <message>
        <source>Title</source>
        <translation>العنوان</translation>
    </message>
    <message>
        <source>Made with</source>
        <translation>أُنشئت باستخدام</translation>
    </message>
    <message>
        <source>Template</source>
        <translation>القالب</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>الخيار</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>النص</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>الوصف</translation>
    </message>
    <message>
        <source>Aspect ratio</source>
        <translation>نسبة العرض إلى الارتفاع</translation>
    </message>
    <message>
        <source>Request</source>
        <translation>الطلب</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>الحجم</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>التاريخ</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>البرنامج</translation>
    </message>
    <message>
        <source>Text to Image</source>
        <translation>من نص إلى صورة</translation>
    </message>
    <message>
        <source>Restyle</source>
        <translation>تغيير النمط</translation>
    </message>
    <message>
        <source>Face Swap</source>
        <translation>تبديل الوجه</translation>
    </message>
    <message>
        <source>Enhance</source>
        <translation>تحسين</translation>
    </message>
    <message>
        <source>How it was made</source>
        <translation>كيف صُنعت</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>No details were saved with this picture.</source>
        <translation>لم تُحفظ أي تفاصيل مع هذه الصورة.</translation>
    </message>
</context>
<context>
    <name>ResultModel</name>
    <message>
        <source>Saved to Photos ✓</source>
        <translation>حُفظت في الصور ✓</translation>
    </message>
    <message>
        <source>Couldn&apos;t save the image.</source>
        <translation>تعذّر حفظ الصورة.</translation>
    </message>
    <message>
        <source>Allow photo access in Settings to save images.</source>
        <translation>اسمح بالوصول إلى الصور من الإعدادات لحفظ الصور.</translation>
    </message>
    <message>
        <source>In %1</source>
        <translation>في %1</translation>
    </message>
    <message>
        <source>Image copied.</source>
        <translation>تم نسخ الصورة.</translation>
    </message>
</context>
<context>
    <name>ResultView</name>
    <message>
        <source>Delete</source>
        <translation>حذف</translation>
    </message>
    <message>
        <source>Open full screen</source>
        <translation>فتح بملء الشاشة</translation>
    </message>
    <message>
        <source>Compare with the original</source>
        <translation>مقارنة بالأصل</translation>
    </message>
    <message>
        <source>How it was made</source>
        <translation>كيف صُنعت</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>مشاركة</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>تم الحفظ</translation>
    </message>
    <message>
        <source>Favorite</source>
        <translation>مفضلة</translation>
    </message>
    <message>
        <source>Enhance</source>
        <translation>تحسين</translation>
    </message>
    <message>
        <source>Again</source>
        <translation>مرة أخرى</translation>
    </message>
    <message>
        <source>Delete this image?</source>
        <translation>هل تريد حذف هذه الصورة؟</translation>
    </message>
    <message>
        <source>It will be removed from your gallery. Copies saved to Photos stay.</source>
        <translation>ستُزال من معرضك. أما النسخ المحفوظة في الصور فتبقى.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>حسنًا</translation>
    </message>
</context>
<context>
    <name>RootView</name>
    <message>
        <source>We&apos;ll be right back</source>
        <translation>سنعود قريبًا</translation>
    </message>
    <message>
        <source>Lumora is getting an upgrade. Please check back in a little while.</source>
        <translation>يخضع Lumora للتطوير. يُرجى العودة بعد قليل.</translation>
    </message>
    <message>
        <source>Update available</source>
        <translation>يتوفر تحديث</translation>
    </message>
    <message>
        <source>Please update Lumora from the App Store to keep creating.</source>
        <translation>حدِّث Lumora من App Store لمواصلة الإبداع.</translation>
    </message>
    <message>
        <source>Trends</source>
        <translation>الصيحات</translation>
    </message>
    <message>
        <source>AI Tools</source>
        <translation>أدوات الذكاء الاصطناعي</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>إنشاء</translation>
    </message>
    <message>
        <source>My Art</source>
        <translation>أعمالي</translation>
    </message>
</context>
<context>
    <name>SafariView</name>
    <message>
        <source>Web page</source>
        <translation>صفحة ويب</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>تم</translation>
    </message>
    <message>
        <source>This page opened in your web browser.</source>
        <translation>فُتحت هذه الصفحة في متصفح الويب.</translation>
    </message>
    <message>
        <source>Pages can&apos;t be shown inside the app on this device.</source>
        <translation>لا يمكن عرض الصفحات داخل التطبيق على هذا الجهاز.</translation>
    </message>
    <message>
        <source>This page can&apos;t be opened on this device.</source>
        <translation>لا يمكن فتح هذه الصفحة على هذا الجهاز.</translation>
    </message>
    <message>
        <source>Address copied</source>
        <translation>تم نسخ العنوان</translation>
    </message>
    <message>
        <source>Copy Address</source>
        <translation>نسخ العنوان</translation>
    </message>
</context>
<context>
    <name>ScreenBar</name>
    <message>
        <source>Back</source>
        <translation>رجوع</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Support ID copied.</source>
        <translation>نُسخ معرّف الدعم.</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>تم</translation>
    </message>
    <message>
        <source>Your pictures</source>
        <translation>صورك</translation>
    </message>
    <message>
        <source>Interests</source>
        <translation>الاهتمامات</translation>
    </message>
    <message>
        <source>Include the prompt in saved pictures</source>
        <translation>تضمين الوصف في الصور المحفوظة</translation>
    </message>
    <message>
        <source>Legal</source>
        <translation>المعلومات القانونية</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>شروط الاستخدام</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>سياسة الخصوصية</translation>
    </message>
    <message>
        <source>EULA</source>
        <translation>اتفاقية الترخيص</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>الدعم</translation>
    </message>
    <message>
        <source>Support ID</source>
        <translation>معرّف الدعم</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>الإصدار</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>حسنًا</translation>
    </message>
</context>
<context>
    <name>ShareSheet</name>
    <message>
        <source>Copied</source>
        <translation>تم النسخ</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>تم الحفظ</translation>
    </message>
    <message>
        <source>That didn&apos;t work</source>
        <translation>لم ينجح ذلك</translation>
    </message>
    <message>
        <source>Saving is not available on this device</source>
        <translation>الحفظ غير متاح على هذا الجهاز</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>مشاركة</translation>
    </message>
    <message>
        <source>Copy Image</source>
        <translation>نسخ الصورة</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>نسخ</translation>
    </message>
    <message>
        <source>Save As…</source>
        <translation>حفظ باسم…</translation>
    </message>
    <message>
        <source>Open With Default App</source>
        <translation>فتح بالتطبيق الافتراضي</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg *.jpeg)</source>
        <translation>الصور (*.png *.jpg *.jpeg)</translation>
    </message>
</context>
<context>
    <name>Style</name>
    <message>
        <source>None</source>
        <translation>بلا</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>صورة فوتوغرافية</translation>
    </message>
    <message>
        <source>Anime</source>
        <translation>أنمي</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>ثلاثي الأبعاد</translation>
    </message>
    <message>
        <source>Watercolor</source>
        <translation>ألوان مائية</translation>
    </message>
    <message>
        <source>Cyberpunk</source>
        <translation>سايبربانك</translation>
    </message>
    <message>
        <source>Fantasy</source>
        <translation>خيال</translation>
    </message>
    <message>
        <source>Oil Painting</source>
        <translation>لوحة زيتية</translation>
    </message>
</context>
<context>
    <name>TemplateCard</name>
    <message>
        <source>New</source>
        <translation>جديد</translation>
    </message>
    <message>
        <source>🔥 Hot</source>
        <translation>🔥 رائج</translation>
    </message>
    <message numerus="yes">
        <source>%n photos</source>
        <translation>
            <numerusform>%n صور</numerusform>
            <numerusform>صورة واحدة</numerusform>
            <numerusform>صورتان</numerusform>
            <numerusform>%n صور</numerusform>
            <numerusform>%n صورة</numerusform>
            <numerusform>%n صورة</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TemplateDetailModel</name>
    <message>
        <source>Create</source>
        <translation>إنشاء</translation>
    </message>
    <message>
        <source>Add photos</source>
        <translation>إضافة صور</translation>
    </message>
    <message>
        <source>Add a photo</source>
        <translation>إضافة صورة</translation>
    </message>
    <message>
        <source>Add a description</source>
        <translation>إضافة وصف</translation>
    </message>
    <message>
        <source>Your photo</source>
        <translation>صورتك</translation>
    </message>
    <message>
        <source>Describe it</source>
        <translation>صِفها</translation>
    </message>
    <message>
        <source>Customize (optional)</source>
        <translation>تخصيص (اختياري)</translation>
    </message>
</context>
<context>
    <name>TemplateDetailView</name>
    <message>
        <source>Style</source>
        <translation>النمط</translation>
    </message>
    <message>
        <source>Couldn&apos;t create image</source>
        <translation>تعذّر إنشاء الصورة</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>إعادة المحاولة</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>حسنًا</translation>
    </message>
</context>
<context>
    <name>ToolsView</name>
    <message>
        <source>AI Tools</source>
        <translation>أدوات الذكاء الاصطناعي</translation>
    </message>
</context>
<context>
    <name>ViewerView</name>
    <message>
        <source>Viewer</source>
        <translation>العارض</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Compare with the original</source>
        <translation>مقارنة بالأصل</translation>
    </message>
    <message>
        <source>How it was made</source>
        <translation>كيف صُنعت</translation>
    </message>
    <message>
        <source>More</source>
        <translation>المزيد</translation>
    </message>
</context>
<context>
    <name>WelcomePage</name>
    <message>
        <source>Turn your photos into viral art</source>
        <translation>حوّل صورك إلى فن رائج</translation>
    </message>
    <message>
        <source>New trends every week, ready in seconds.</source>
        <translation>صيحات جديدة كل أسبوع، جاهزة في ثوانٍ.</translation>
    </message>
</context>
<context>
    <name>generation::Generator</name>
    <message>
        <source>Face Swap</source>
        <translation>تبديل الوجه</translation>
    </message>
    <message>
        <source>Enhanced</source>
        <translation>محسّنة</translation>
    </message>
    <message>
        <source>Your image is ready ✨</source>
        <translation>صورتك جاهزة ✨</translation>
    </message>
    <message>
        <source>Couldn&apos;t create image</source>
        <translation>تعذّر إنشاء الصورة</translation>
    </message>
    <message>
        <source>The generation was cancelled.</source>
        <translation>أُلغي الإنشاء.</translation>
    </message>
    <message>
        <source>Something went wrong. Please try again.</source>
        <translation>حدث خطأ ما. يُرجى المحاولة مرة أخرى.</translation>
    </message>
</context>
</TS>
