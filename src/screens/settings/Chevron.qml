import QtQuick
import Lumora

// The trailing chevron of a row that opens something.
Symbol {
    name: LayoutMirroring.enabled ? "chevron.left" : "chevron.right"
    size: Theme.fontSize("footnote")
    color: Qt.rgba(1, 1, 1, 0.35)
}
