import QtQuick
import Velmora.Views.Components
import Velmora.Views.SignIn
import Velmora.Views.Update

SciFiGridBackground {
    property alias eosId: panel.eosId
    property alias message: panel.message
    property alias code: panel.code

    EosIdStatusPanel {
        id: panel
        anchors.centerIn: parent
        width: Math.min(440, parent.width - 32)
    }
    AppVersionBadge {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 5
    }
}
