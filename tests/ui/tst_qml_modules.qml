import QtQuick
import QtTest
import Lumora

// The modules the app loads on demand are found usable where they are installed.
TestCase {
    name: "QmlModules"

    function test_fileDialog() {
        // Installed by scripts/bootstrap: Browse… must offer the desktop's file dialog.
        verify(QmlModules.fileDialogUsable())
    }
}
