import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora

// The member's ranks under the points-per-claim banner; expired ranks are listed too.
Flickable {
    id: root
    objectName: "ranksTab"

    property QtObject screen: null

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    RanksTabState {
        id: ranks
        screen: root.screen
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 6
        PointsPerClaimBanner {
            Layout.fillWidth: true
            state: ranks
        }
        Repeater {
            model: ranks.tiles
            PermissionTile {
                required property QtObject modelData
                Layout.fillWidth: true
                tile: modelData
            }
        }
        Label {
            objectName: "ranksEmptyText"
            Layout.fillWidth: true
            Layout.topMargin: 24
            visible: ranks.empty
            horizontalAlignment: Text.AlignHCenter
            text: CardTabTexts.emptyText(0)
            color: "#94A3B8"
            font.pixelSize: 13
        }
    }
}
