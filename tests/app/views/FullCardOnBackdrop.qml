import QtQuick
import Velmora.Views.Card
import Velmora.Views.Components

// The full card over the screen's backdrop with the message bar, as the card screen shows it.
SciFiGridBackground {
    id: root
    property alias screen: card.screen
    property alias logoSource: card.logoSource

    FullCard {
        id: card
        anchors.fill: parent
    }
    TransientMessageBar {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 60
        width: Math.min(360, parent.width - 40)
        messages: card.screen ? card.screen.messages : null
    }
}
