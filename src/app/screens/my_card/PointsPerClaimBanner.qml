import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// How many points a 30-minute claim brings, and from which ranks.
Rectangle {
    id: root
    objectName: "pointsPerClaimBanner"

    property QtObject state: null

    visible: root.state.bannerShown
    implicitHeight: visible ? row.implicitHeight + 14 : 0
    radius: 10
    color: "#FFFBEB"
    border.color: "#FDE68A"

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 7
        spacing: 8
        Label { text: "★"; color: "#D97706"; font.pixelSize: 18 }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Label {
                objectName: "bannerHeadline"
                Layout.fillWidth: true
                text: root.state.headline
                font.pixelSize: 12
                font.bold: true
                color: "#78350F"
                wrapMode: Text.Wrap
            }
            Label {
                objectName: "bannerBreakdown"
                Layout.fillWidth: true
                visible: root.state.breakdownLine.length > 0
                text: root.state.breakdownLine
                font.pixelSize: 11
                color: "#92400E"
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Label {
                objectName: "bannerHint"
                Layout.fillWidth: true
                visible: root.state.hint.length > 0
                text: root.state.hint
                font.pixelSize: 10
                color: "#B45309"
                wrapMode: Text.Wrap
            }
        }
        Rectangle {
            implicitWidth: badge.implicitWidth + 14
            implicitHeight: badge.implicitHeight + 6
            radius: height / 2
            color: "#D97706"
            Label {
                id: badge
                objectName: "bannerBadge"
                anchors.centerIn: parent
                text: root.state.badge
                color: "white"
                font.pixelSize: 12
                font.bold: true
            }
        }
    }
}
