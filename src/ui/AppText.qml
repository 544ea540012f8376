import QtQuick
import Lumora

// Text in one of the theme's text styles, white by default.
Text {
    property string textStyle: "body"
    property int weight: Theme.defaultWeight(textStyle)

    color: "white"
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontSize(textStyle)
    font.weight: weight
    wrapMode: Text.Wrap

    // Headings and messages are read to screen-reader users as well as shown.
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
