pragma Singleton
import QtQuick

// The one look of the app: a dark palette with one accent gradient, and the text styles.
QtObject {
    id: theme

    // Palette (hexadecimal texts, converted once by QML).
    readonly property color background: "#0E0E12"
    readonly property color surface: "#1A1A22"
    readonly property color accent: "#8B6BF9"
    readonly property color destructive: "#FF5A6E"
    // Leading to trailing. For Rectangle fills use `accentGradient`; painted items take `accentColors`.
    readonly property var accentColors: ["#8B6BF9", "#E85DC7"]
    readonly property Gradient accentGradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: "#8B6BF9" }
        GradientStop { position: 1; color: "#E85DC7" }
    }

    // Platform colours in their dark-appearance variants.
    readonly property color green: "#30D158"
    readonly property color orange: "#FF9F0A"
    readonly property color blue: "#0A84FF"
    readonly property color gray: "#8E8E93"
    readonly property color purple: "#BF5AF2"
    readonly property color indigo: "#5E5CE6"
    // Secondary text on the dark background.
    readonly property color secondary: Qt.rgba(235 / 255, 235 / 255, 245 / 255, 0.6)

    // Typography: Inter at the phone's text-style sizes (points = logical pixels).
    readonly property string fontFamily: "Inter"
    readonly property var textSizes: ({
        largeTitle: 34, title: 28, title2: 22, title3: 20, headline: 17, body: 17,
        callout: 16, subheadline: 15, footnote: 13, caption: 12, caption2: 11
    })
    function fontSize(style) {
        const size = textSizes[style]
        return size === undefined ? 17 : size
    }
    // Headline is the only style that is semibold by default.
    function defaultWeight(style) {
        return style === "headline" ? Font.DemiBold : Font.Normal
    }
    // A font value for a style, e.g. `font: Theme.font("subheadline", Font.Bold)`.
    function font(style, weight) {
        return Qt.font({ family: fontFamily, pixelSize: fontSize(style),
                         weight: weight === undefined ? defaultWeight(style) : weight })
    }

    // Springs without overshoot, as bezier curves fitted to the critically damped response;
    // the motion settles after about 1.11 × the response time.
    function springDuration(response) {
        return Math.round(response * 1114)
    }
    readonly property var springCurve: [0.25, 0.25, 0.15, 1.0, 1.0, 1.0]
    readonly property var easeInCurve: [0.42, 0.0, 1.0, 1.0, 1.0, 1.0]
    readonly property var easeInOutCurve: [0.42, 0.0, 0.58, 1.0, 1.0, 1.0]
}
