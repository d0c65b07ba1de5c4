import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Components

// One online member, drawn in the accent colour of its position.
Rectangle {
    id: root
    objectName: "onlineUserRow" + number
    // Read as one: its caption and values together, its symbols left out.
    Accessible.role: Accessible.ListItem
    Accessible.name: root.number + " " + root.name + " " + root.sinceLine + " " + root.elapsed

    required property int number
    required property string name
    required property string sinceLine
    required property string elapsed
    required property string accentColor

    implicitHeight: row.implicitHeight + 12
    radius: 10
    color: "white"
    border.color: root.accentColor

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 6
        spacing: 10
        Rectangle {
            implicitWidth: 28; implicitHeight: 28; radius: 14
            color: root.accentColor
            Label {
                Accessible.ignored: true
                anchors.centerIn: parent
                text: root.number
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
                    Layout.maximumWidth: row.width - 150
                    text: root.name
                    font.pixelSize: Theme.size(13)
                    font.bold: true
                    color: Theme.slate900
                    elide: Text.ElideRight
                }
                Rectangle { implicitWidth: 7; implicitHeight: 7; radius: 3.5; color: Theme.emerald500 }
            }
            Label {
                Accessible.ignored: true
                Layout.fillWidth: true
                text: root.sinceLine
                color: Theme.slate500
                font.pixelSize: Theme.size(11)
                elide: Text.ElideRight
            }
        }
        Label {
            Accessible.ignored: true
            objectName: "elapsed"
            text: root.elapsed
            color: root.accentColor
            font: Fonts.monospace(Theme.size(14), true)
        }
    }
}
