import QtQuick
import QtQuick.Controls.Material
import Velmora.Views.Components
import Velmora.Views.Tabs

// The member's reward boxes that wait to be claimed in the game.
ListView {
    id: root
    objectName: "unclaimedBoxesTab"

    property CardScreen screen: null

    clip: true
    spacing: 6
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    model: UnclaimedBoxesModel {
        id: boxes
        screen: root.screen
    }
    delegate: UnclaimedBoxRow {
        width: root.width
    }

    Label {
        objectName: "unclaimedBoxesEmptyText"
        anchors.fill: parent
        visible: boxes.empty
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: CardTabTexts.emptyText(2)
        color: Theme.slate500
        font.pixelSize: Theme.size(13)
    }
}
