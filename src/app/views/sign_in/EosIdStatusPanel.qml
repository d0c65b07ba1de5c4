import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Components
import Velmora.Views.SignIn

// While an EOS ID is loaded but no player record yet: the id, the screen's message and a way out.
ColumnLayout {
    id: root
    objectName: "eosIdStatusPanel"

    property string eosId: ""
    property string message: ""
    property int code: 400

    signal stopRequested()
    signal changeAccountRequested()

    spacing: 14

    Label {
        objectName: "eosIdHeading"
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: 440
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WrapAnywhere
        text: EosIdStatusText.heading(root.eosId)
        font.pixelSize: Theme.size(15)
        font.bold: true
        color: Theme.slate900
    }
    Item {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 56; implicitHeight: 56
        Label {
            anchors.centerIn: parent
            text: "☁"
            font.pixelSize: Theme.size(46)
            color: Theme.amber500
        }
        Rectangle {
            anchors.centerIn: parent
            width: 4; height: 58; radius: 2
            rotation: -45
            color: Theme.amber500
            border.color: Theme.slate50
        }
    }
    Label {
        id: statusMessage
        objectName: "statusMessage"
        // Read out as it changes, by an item of its own: a Label insists on being static text.
        Accessible.ignored: true
        Item {
            objectName: "statusMessageAlert"
            anchors.fill: parent
            Accessible.role: Accessible.AlertMessage
            Accessible.name: statusMessage.text
        }
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: 420
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: root.message
        font.pixelSize: Theme.size(13)
        color: Theme.slate500
    }
    StopOnlineButton {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 240
        visible: EosIdStatusText.offersStop(root.code)
        onClicked: root.stopRequested()
    }
    StopOnlineButton2 {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 240
        visible: !EosIdStatusText.offersStop(root.code)
        onClicked: root.changeAccountRequested()
    }
}
