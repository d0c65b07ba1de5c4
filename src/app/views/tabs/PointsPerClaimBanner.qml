import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Components
import Velmora.Views.Tabs

// How many points a 30-minute claim brings, and from which ranks.
Rectangle {
    id: root
    objectName: "pointsPerClaimBanner"
    // Read as one: its caption and values together, its symbols left out.
    Accessible.role: Accessible.StaticText
    Accessible.name: root.state.headline
        + (root.state.breakdownLine.length > 0 ? " " + root.state.breakdownLine : "")
        + (root.state.hint.length > 0 ? " " + root.state.hint : "") + " " + root.state.badge

    property RanksTabState state: null

    visible: root.state.bannerShown
    implicitHeight: visible ? row.implicitHeight + 14 : 0
    radius: 10
    color: Theme.amber50
    border.color: Theme.amber200

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 7
        spacing: 8
        Label { Accessible.ignored: true; text: "★"; color: Theme.amber600; font.pixelSize: Theme.size(18) }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Label {
                Accessible.ignored: true
                objectName: "bannerHeadline"
                Layout.fillWidth: true
                text: root.state.headline
                font.pixelSize: Theme.size(12)
                font.bold: true
                color: Theme.amber900
                wrapMode: Text.Wrap
            }
            Label {
                Accessible.ignored: true
                objectName: "bannerBreakdown"
                Layout.fillWidth: true
                visible: root.state.breakdownLine.length > 0
                text: root.state.breakdownLine
                font.pixelSize: Theme.size(11)
                color: Theme.amber800
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Label {
                Accessible.ignored: true
                objectName: "bannerHint"
                Layout.fillWidth: true
                visible: root.state.hint.length > 0
                text: root.state.hint
                font.pixelSize: Theme.size(10)
                color: Theme.amber700
                wrapMode: Text.Wrap
            }
        }
        Rectangle {
            implicitWidth: badge.implicitWidth + 14
            implicitHeight: badge.implicitHeight + 6
            radius: height / 2
            color: Theme.amber700
            Label {
                Accessible.ignored: true
                id: badge
                objectName: "bannerBadge"
                anchors.centerIn: parent
                text: root.state.badge
                color: "white"
                font.pixelSize: Theme.size(12)
                font.bold: true
            }
        }
    }
}
