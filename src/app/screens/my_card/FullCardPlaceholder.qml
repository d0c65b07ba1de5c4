import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora

// Stands in for the full card while it is being built: says so and shows the EOS ID.
Pane {
    id: root
    objectName: "fullCardPlaceholder"

    property string eosId: ""
    property var stopAction: null

    width: 420
    padding: 24
    background: Rectangle { color: "white"; radius: 16; border.color: "#E2E8F0" }

    ColumnLayout {
        width: parent.width
        spacing: 12
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "การ์ดออนไลน์ฉบับเต็มกำลังจะมาเร็ว ๆ นี้"
            font.pixelSize: 17
            font.bold: true
            color: "#0F172A"
        }
        Label {
            objectName: "placeholderEosId"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
            text: EosIdStatusText.heading(root.eosId)
            font.pixelSize: 14
            color: "#334155"
        }
        StopOnlineButton {
            Layout.fillWidth: true
            pressAction: root.stopAction
        }
    }
}
