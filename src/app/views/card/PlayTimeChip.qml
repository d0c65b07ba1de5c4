import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Components

// One part of the play time sum.
Rectangle {
    id: root
    // Read as one: its caption and values together, its symbols left out.
    Accessible.role: Accessible.StaticText
    Accessible.name: root.label + " " + root.value

    property string symbol
    property string label
    property color accent
    property string value
    property bool bold: false

    implicitHeight: column.implicitHeight + 8
    radius: 8
    color: Qt.rgba(accent.r, accent.g, accent.b, 0.08)
    border.color: Qt.rgba(accent.r, accent.g, accent.b, 0.3)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 4
        spacing: 0
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 3
            Label { Accessible.ignored: true; text: root.symbol; color: root.accent; font.pixelSize: Theme.size(10) }
            Label { Accessible.ignored: true; text: root.label; color: root.accent; font.pixelSize: Theme.size(10) }
        }
        Label {
            Accessible.ignored: true
            objectName: root.objectName + "Value"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.value
            color: root.accent
            font.pixelSize: Theme.size(11)
            font.bold: root.bold
            elide: Text.ElideRight
        }
    }
}
