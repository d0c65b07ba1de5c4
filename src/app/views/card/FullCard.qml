import QtQuick
import QtQuick.Layouts
import Velmora.Views.Card
import Velmora.Views.Components
import Velmora.Views.Decay
import Velmora.Views.PointsHistory
import Velmora.Views.Tabs
import Velmora.Views.Update

// The member's card: everything below comes from the card screen's state, and every control
// calls one of its actions.
Item {
    id: root
    objectName: "fullCard"

    property CardScreen screen: null
    property url logoSource
    // Room kept free below the card, for what its parent shows in the corner.
    property real bottomInset: 0

    // Tells a timing harness when the card exists; silent unless the log rules enable it.
    LoggingCategory {
        id: viewLog
        name: "velmora.view"
        defaultLogLevel: LoggingCategory.Info
    }
    Component.onCompleted: console.debug(viewLog, "full card shown")

    SessionClock {
        id: sessionClock
        screen: root.screen
    }
    ProfileHeaderState {
        id: header
        screen: root.screen
    }

    Component {
        id: historySheet
        PointsHistorySheet {
            onClosed: destroy()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        anchors.bottomMargin: 10 + root.bottomInset
        spacing: 7

        // Made only while it shows: most cards have no update to offer.
        Loader {
            Layout.fillWidth: true
            active: root.screen.recommendedBannerShown
            visible: active
            sourceComponent: RecommendedUpdateBanner {
                lastVersion: root.screen.lastVersion
                updateLink: root.screen.updateTarget
                onUpdateRequested: link => root.screen.openBannerUpdate(link)
            }
        }
        ProfileHeader {
            Layout.fillWidth: true
            state: header
            logoSource: root.logoSource
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 7
            StatStreamCard {
                id: onlineCard
                objectName: "onlineStatCard"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "ONLINE"
                symbol: "⚇"
                accent: Theme.sky600
                model: CardViewModels.onlineUsersCard(onlineCard)
            }
            StatStreamCard {
                id: pointsCard
                objectName: "pointsStatCard"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "POINTS"
                symbol: "★"
                accent: Theme.amber600
                showsHistory: true
                actionDescription: "เปิดประวัติการได้รับพ้อย"
                model: CardViewModels.pointsCard(root.screen, pointsCard)
                onTapped: {
                    // A made object is a plain QtObject to the linter; this one is a sheet.
                    if (header.hasEosId)
                        historySheet.createObject(root, { eosId: root.screen.eosId }).open() // qmllint disable type
                }
            }
            SessionStatCard {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                clock: sessionClock
            }
        }
        PlayTimeCard {
            Layout.fillWidth: true
            clock: sessionClock
            expanded: root.screen.playTimeExpanded
            onToggled: root.screen.togglePlayTime()
        }
        DecayCard {
            Layout.fillWidth: true
        }
        CardTabs {
            Layout.fillWidth: true
            Layout.fillHeight: true
            screen: root.screen
        }
        AutostartSwitch {
            Layout.fillWidth: true
            screen: root.screen
        }
        StopOnlineButton {
            Layout.fillWidth: true
            busy: root.screen.busy
            onClicked: root.screen.endOnlineSession(false)
        }
    }
}
