pragma Singleton
import QtQuick

// The dialog flag derived from an optional message: present exactly while the message is set
// (not undefined or null). Clearing the flag means clearing the message, e.g.
//   AppDialog { isPresented: Presence.isPresent(page.error); onDismissRequested: page.error = undefined }
QtObject {
    function isPresent(optional) {
        return optional !== undefined && optional !== null
    }
}
