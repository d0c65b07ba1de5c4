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

    // The focused control, scrolled into view when the card is taller than its window.
    readonly property Item focusedItem: Window.activeFocusItem
    onFocusedItemChanged: scroller.reveal(focusedItem)

    // The card fills its window; in a window too small for it (a small screen, a large scale) it
    // keeps its least height and scrolls.
    Flickable {
        id: scroller
        objectName: "fullCardScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 20 + root.bottomInset)
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: interactive

        // Brings `item` into view when it lies in the card, with the part of the card that holds
        // it (the header, a row of cards, the tabs) where that part fits: Tab moves the view along.
        function reveal(item: Item) {
            let part = item
            while (part && part.parent !== column)
                part = part.parent
            if (!part || !scroller.interactive)
                return
            const margin = 8
            const shown = part.height + 2 * margin <= scroller.height ? part : item
            const area = shown.mapToItem(scroller.contentItem, 0, 0, shown.width, shown.height)
            if (area.y - margin < scroller.contentY)
                scroller.contentY = Math.max(0, area.y - margin)
            else if (area.y + area.height + margin > scroller.contentY + scroller.height)
                scroller.contentY = Math.min(scroller.contentHeight - scroller.height,
                                             area.y + area.height + margin - scroller.height)
        }

        ColumnLayout {
            id: column
            x: 10
            y: 10
            width: scroller.width - 20
            height: scroller.contentHeight - 20 - root.bottomInset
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
                // Room for a rank or two, however small the window.
                Layout.minimumHeight: 160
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
}
