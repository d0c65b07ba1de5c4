import QtQuick
import QtQuick.Controls.Material
import Velmora.Views.Components
import Velmora.Views.Tabs

// The members whose card is online now.
ListView {
    id: root
    objectName: "onlineUsersTab"

    property CardScreen screen: null

    clip: true
    spacing: 6
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    model: OnlineUsersModel {
        id: users
        screen: root.screen
    }
    delegate: OnlineUserRow {
        width: root.width
    }

    Label {
        objectName: "onlineUsersEmptyText"
        anchors.fill: parent
        visible: users.empty
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: CardTabTexts.emptyText(1)
        color: Theme.slate500
        font.pixelSize: Theme.size(13)
    }
}
