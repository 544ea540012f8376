import "browse"

// See browse/SettingsTour.qml.
SettingsTour {}
