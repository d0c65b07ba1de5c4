import QtQuick
import Velmora.Views.Components
import Velmora.Views.SignIn
import Velmora.Views.Update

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
