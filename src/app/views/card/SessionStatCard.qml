import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Card
import Velmora.Views.Components

// The session timer: green with a pulsing dot while the session counts, grey otherwise; below it
// the time left until the next points claim and when the last one was credited.
Rectangle {
    id: root
    objectName: "sessionStatCard"
    // Read as one: its caption and values together, its symbols left out.
    Accessible.role: Accessible.StaticText
    Accessible.name: "SESSION " + root.clock.sessionText
        + (root.clock.nextClaimText !== "" ? " " + root.clock.nextClaimText : "")

    property SessionClock clock: null

    implicitHeight: 62 + (root.clock.nextClaimText !== "" ? 14 : 0)
                    + (root.clock.lastClaimText !== "" ? 14 : 0)
    radius: 12
    color: "white"
    border.color: root.clock.running ? root.clock.color : Theme.slate200
    border.width: root.clock.running ? 1.5 : 1

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 2
        RowLayout {
            spacing: 5
            Item {
                implicitWidth: 12; implicitHeight: 12
                // A new dot each time the session starts running, so its pulse starts afresh.
                Loader {
                    anchors.centerIn: parent
                    active: root.clock.running
                    sourceComponent: GlowingPulseDot {}
                }
                Label {
                    Accessible.ignored: true
                    anchors.centerIn: parent
                    visible: !root.clock.running
                    text: "⏲"
                    color: root.clock.color
                    font.pixelSize: Theme.size(12)
                }
            }
            Label {
                Accessible.ignored: true
                text: "SESSION"
                color: root.clock.color
                font.pixelSize: Theme.size(11)
                font.bold: true
                font.letterSpacing: 0.5
            }
        }
        Label {
            Accessible.ignored: true
            objectName: "sessionTimerText"
            Layout.fillWidth: true
            Layout.fillHeight: true
            verticalAlignment: Text.AlignVCenter
            text: root.clock.sessionText
            color: Theme.slate900
            font: Fonts.monospace(Theme.size(17), true)
        }
        Label {
            Accessible.ignored: true
            objectName: "nextClaimText"
            Layout.fillWidth: true
            visible: text !== ""
            text: root.clock.nextClaimText
            color: root.clock.running ? Theme.emerald700 : Theme.slate500
            font.pixelSize: Theme.size(10)
            elide: Text.ElideRight
        }
        Label {
            objectName: "lastClaimText"
            Layout.fillWidth: true
            visible: text !== ""
            text: root.clock.lastClaimText
            color: Theme.slate500
            font.pixelSize: 10
            elide: Text.ElideRight
        }
    }
}
