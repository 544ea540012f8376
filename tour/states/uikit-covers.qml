import QtQuick
import Lumora
import LumoraTour

// Template covers on their own: gradient and symbol only, a loaded picture, and a cover picture
// that fails to load (gradient and symbol stay).
Rectangle {
    id: page
    color: Theme.background

    Column {
        x: 16
        y: 56
        width: parent.width - 32
        spacing: 16

        AppText { text: "Without picture"; textStyle: "headline" }
        TemplateCover {
            width: parent.width; height: 180
            icon: "wand.and.stars"; colors: ["#FC466B", "#3F5EFB"]
        }
        AppText { text: "With picture"; textStyle: "headline" }
        TemplateCover {
            width: parent.width; height: 180
            icon: "camera.fill"; colors: ["#FC466B", "#3F5EFB"]
            coverUrl: Tour.picture("chelsea.png")
        }
        AppText { text: "Picture failed to load"; textStyle: "headline" }
        TemplateCover {
            width: parent.width; height: 180
            icon: "photo.on.rectangle.angled"; colors: ["#00C9FF", "#92FE9D"]
            coverUrl: Tour.missingPicture()
        }
    }
}
