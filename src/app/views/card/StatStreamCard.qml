import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Card
import Velmora.Views.Components

// A stat fed by the realtime link; a ring turns until the first value.
Rectangle {
    id: root

    property string label
    property string symbol
    property color accent
    property bool showsHistory: false
    property StatStreamState model: null
    // What a press opens, for a screen reader; empty where the card opens nothing.
    property string actionDescription

    signal tapped()

    implicitHeight: 62
    radius: 12
    color: "white"
    border.color: Qt.rgba(accent.r, accent.g, accent.b, 0.35)

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 2
        RowLayout {
            spacing: 4
            Label { text: root.symbol; color: root.accent; font.pixelSize: Theme.size(12); Accessible.ignored: true }
            Label {
                text: root.label
                Accessible.ignored: true
                color: root.accent
                font.pixelSize: Theme.size(11)
                font.bold: true
                font.letterSpacing: 0.5
            }
            Label {
                visible: root.showsHistory
                text: "🕘"
                Accessible.ignored: true
                color: root.accent
                font.pixelSize: Theme.size(10)
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Label {
                objectName: root.objectName + "Value"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.model.hasValue
                width: parent.width
                text: root.model.valueText
                Accessible.ignored: true
                color: Theme.slate900
                font.pixelSize: Theme.size(18)
                font.bold: true
                elide: Text.ElideRight
            }
            WaitingRing {
                objectName: root.objectName + "Spinner"
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.model.hasValue
                color: root.accent
            }
        }
    }
    TapArea {
        objectName: root.objectName + "TapArea"
        anchors.fill: parent
        enabled: root.showsHistory
        ringRadius: root.radius + 3
        // The ONLINE card opens nothing: there it is only the caption with its value.
        Accessible.role: root.showsHistory ? Accessible.Button : Accessible.StaticText
        Accessible.name: root.label + " " + (root.model.hasValue ? root.model.valueText : "กำลังโหลด")
        Accessible.description: root.actionDescription
        onActivated: root.tapped()
    }
}
