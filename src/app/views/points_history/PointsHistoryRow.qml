import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Components

// One award: the points in their colour, why and when, and the total after it.
Rectangle {
    id: root
    // Read as one: its caption and values together, its symbols left out.
    Accessible.role: Accessible.ListItem
    Accessible.name: root.row.pointsText + " " + root.row.reason + " " + root.row.dateText + " ยอดสุทธิ "
        + root.row.totalText

    property var row

    implicitHeight: layout.implicitHeight + 16
    radius: 10
    color: "white"
    border.color: Theme.slate200

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.margins: 8
        spacing: 10
        Rectangle {
            Layout.minimumWidth: 64
            implicitWidth: points.implicitWidth + 14
            implicitHeight: points.implicitHeight + 10
            radius: 8
            color: "white"
            border.color: root.row.pointsColor
            Label {
                Accessible.ignored: true
                id: points
                objectName: "historyPoints"
                anchors.centerIn: parent
                text: root.row.pointsText
                color: root.row.pointsColor
                font.pixelSize: Theme.size(13)
                font.bold: true
                maximumLineCount: 1
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Accessible.ignored: true
                Layout.fillWidth: true
                text: root.row.reason
                font.pixelSize: Theme.size(12)
                color: Theme.slate900
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            RowLayout {
                spacing: 4
                Label { Accessible.ignored: true; text: "🕘"; color: Theme.slate400; font.pixelSize: Theme.size(10) }
                Label {
                    Accessible.ignored: true
                    text: root.row.dateText
                    font.pixelSize: Theme.size(11)
                    color: Theme.slate500
                }
            }
        }
        Rectangle {
            implicitWidth: totalColumn.implicitWidth + 14
            implicitHeight: totalColumn.implicitHeight + 8
            radius: 8
            color: Theme.slate50
            border.color: Theme.slate200
            ColumnLayout {
                id: totalColumn
                anchors.centerIn: parent
                spacing: 0
                Label {
                    Accessible.ignored: true
                    Layout.alignment: Qt.AlignHCenter
                    text: "ยอดสุทธิ"
                    font.pixelSize: Theme.size(9)
                    color: Theme.slate500
                }
                RowLayout {
                    spacing: 3
                    Label {
                        Accessible.ignored: true
                        objectName: "historyTotal"
                        text: root.row.totalText
                        font.pixelSize: Theme.size(12)
                        font.bold: true
                        color: Theme.slate900
                    }
                    Label { Accessible.ignored: true; text: "★"; color: Theme.amber600; font.pixelSize: Theme.size(11) }
                }
            }
        }
    }
}
