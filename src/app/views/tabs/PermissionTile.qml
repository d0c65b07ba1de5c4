import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Components
import Velmora.Views.Tabs

// One rank: its number, name, status line and note, in the colour its case gives.
Rectangle {
    id: root
    objectName: "permissionTile" + tile.number
    // Read as one: its caption and values together, its symbols left out.
    Accessible.role: Accessible.ListItem
    Accessible.name: root.tile.number + " " + root.tile.name + " " + root.tile.statusLine
        + (root.tile.noteLine.length > 0 ? " " + root.tile.noteLine : "")

    property PermissionTileState tile: null
    readonly property var glyphs: ({ star: "★", verified_user: "⛨", cancel: "✖", timer: "⏱" })

    implicitHeight: row.implicitHeight + 12
    radius: 10
    color: "white"
    border.color: Theme.tileOutline

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 6
        spacing: 10
        Rectangle {
            implicitWidth: 28; implicitHeight: 28; radius: 14
            color: root.tile.color
            Label {
                Accessible.ignored: true
                anchors.centerIn: parent
                text: root.tile.number
                color: "white"
                font.pixelSize: Theme.size(12)
                font.bold: true
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            RowLayout {
                spacing: 5
                Label {
                    Accessible.ignored: true
                    Layout.maximumWidth: row.width - 80
                    text: root.tile.name
                    font.pixelSize: Theme.size(13)
                    font.bold: true
                    color: Theme.slate900
                    elide: Text.ElideRight
                }
                Label {
                    Accessible.ignored: true
                    text: root.glyphs[root.tile.icon] || ""
                    color: root.tile.color
                    font.pixelSize: Theme.size(12)
                }
            }
            Label {
                Accessible.ignored: true
                objectName: "statusLine"
                Layout.fillWidth: true
                text: root.tile.statusLine
                color: root.tile.color
                font.pixelSize: Theme.size(12)
                font.bold: true
            }
            Label {
                Accessible.ignored: true
                Layout.fillWidth: true
                visible: root.tile.noteLine.length > 0
                text: root.tile.noteLine
                color: Theme.slate500
                font.pixelSize: Theme.size(11)
                elide: Text.ElideRight
            }
        }
    }
}
