import QtQuick
import "qrc:/velmora/app"

SciFiGridBackground {
    property alias controller: card.controller
    property alias logoSource: card.logoSource

    DiscordLoginCard {
        id: card
        anchors.centerIn: parent
    }
    AppVersionBadge {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 5
    }
}
