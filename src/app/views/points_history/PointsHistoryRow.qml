import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Components

// One award: the points in their colour, why and when, and the total after it.
Rectangle {
    id: root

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
                id: points
                objectName: "historyPoints"
                anchors.centerIn: parent
                text: root.row.pointsText
                color: root.row.pointsColor
                font.pixelSize: 13
                font.bold: true
                maximumLineCount: 1
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: root.row.reason
                font.pixelSize: 12
                color: Theme.slate900
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            RowLayout {
                spacing: 4
                Label { text: "🕘"; color: Theme.slate400; font.pixelSize: 10 }
                Label {
                    text: root.row.dateText
                    font.pixelSize: 11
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
                    Layout.alignment: Qt.AlignHCenter
                    text: "ยอดสุทธิ"
                    font.pixelSize: 9
                    color: Theme.slate500
                }
                RowLayout {
                    spacing: 3
                    Label {
                        objectName: "historyTotal"
                        text: root.row.totalText
                        font.pixelSize: 12
                        font.bold: true
                        color: Theme.slate900
                    }
                    Label { text: "★"; color: Theme.amber600; font.pixelSize: 11 }
                }
            }
        }
    }
}
