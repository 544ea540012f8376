import QtQuick
import "creation"

// The create tab while the face swap switch is off: two modes only.
CreationRoot {
}
