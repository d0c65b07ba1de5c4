import QtQuick
import QtQuick.Layouts
import Velmora.Views.Components
import Velmora.Views.Tabs

// The three tab buttons and, below them, the selected tab's list. Only the selected tab's view
// exists, so the others run no timers.
ColumnLayout {
    id: root
    objectName: "cardTabs"

    property CardScreen screen: null

    spacing: 6

    RowLayout {
        objectName: "tabBar"
        Layout.fillWidth: true
        spacing: 6
        Accessible.role: Accessible.PageTabList
        Accessible.name: "แท็บของการ์ด"
        Repeater {
            model: 3
            CardTabButton {
                required property int index
                objectName: "tabButton" + index
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: CardTabTexts.label(index)
                selected: root.screen.selectedTab === index
                onClicked: root.screen.selectTab(index)
            }
        }
    }
    Loader {
        objectName: "tabContent"
        Layout.fillWidth: true
        Layout.fillHeight: true
        sourceComponent: [ranksTab, onlineUsersTab, unclaimedBoxesTab][root.screen.selectedTab]
    }

    Component {
        id: ranksTab
        RanksTab { screen: root.screen }
    }
    Component {
        id: onlineUsersTab
        OnlineUsersTab { screen: root.screen }
    }
    Component {
        id: unclaimedBoxesTab
        UnclaimedBoxesTab { screen: root.screen }
    }
}
