import QtQuick
import QtQuick.Controls.Material
import Velmora.Views.Components
import Velmora.Views.Tabs

// The views whose symbols the machine's fonts may lack, one below the other: the stop button, a
// message bar with its check mark and an online member's row, whose time names a family of its
// own; and every symbol the views use.
Rectangle {
    property alias messages: bar.messages
    property alias symbols: allSymbols.text

    color: Theme.slate100

    Column {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        StopOnlineButton {
            width: parent.width
        }
        TransientMessageBar {
            id: bar
            width: parent.width
        }
        OnlineUserRow {
            width: parent.width
            number: 1
            name: "สมชาย"
            sinceLine: "ออนไลน์ตั้งแต่ 12:00"
            elapsed: "00:10:00"
            accentColor: Theme.emerald600
        }
        Label {
            id: allSymbols
            objectName: "allSymbols"
            width: parent.width
            wrapMode: Text.Wrap
            color: Theme.slate900
            font.pixelSize: 24
        }
    }
}
