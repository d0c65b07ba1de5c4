import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Components
import Velmora.Views.Tabs

// The member's ranks under the points-per-claim banner; expired ranks are listed too.
Flickable {
    id: root
    objectName: "ranksTab"

    property CardScreen screen: null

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
            // The tiles are a list of objects, which the linter's type files do not describe.
            model: ranks.tiles // qmllint disable type
            PermissionTile {
                required property PermissionTileState modelData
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
            color: Theme.slate500
            font.pixelSize: Theme.size(13)
        }
    }
}
