import QtQuick
import Velmora.Views.About
import Velmora.Views.App
import Velmora.Views.Card
import Velmora.Views.Components
import Velmora.Views.SignIn
import Velmora.Views.Update

// The app's only screen. `screen` is the card screen's controller; `app` the root's.
Item {
    id: root
    objectName: "myCardScreen"

    property CardScreen screen: null
    property MyApp app: null
    property url logoSource

    Loader {
        anchors.fill: parent
        active: root.screen.view === CardScreen.Update
        sourceComponent: VersionUpdateScreen {
            forced: root.screen.forceUpdate
            installedVersion: root.screen.appVersion
            lastVersion: root.screen.lastVersion
            minVersion: root.screen.minVersion
            downloadLink: root.screen.updateTarget
            onDownloadRequested: link => root.screen.downloadUpdate(link)
            onSkipRequested: root.screen.skipUpdate()
            onQuitRequested: root.app.quitNow()
        }
    }

    SciFiGridBackground {
        objectName: "cardScreenBackdrop"
        anchors.fill: parent
        visible: root.screen.view !== CardScreen.Update

        Loader {
            anchors.centerIn: parent
            active: root.screen.view === CardScreen.SignedOut
            sourceComponent: Item {
                implicitWidth: card.width
                implicitHeight: card.height
                DiscordLoginCardSlot {
                    id: slot
                    objectName: "discordLoginCardSlot"
                    screen: root.screen
                    initialMessage: root.app.signInMessage(root.screen.message,
                                                            root.screen.sessionStoreRead)
                }
                DiscordLoginCard {
                    id: card
                    controller: slot.card
                    logoSource: root.logoSource
                    width: Math.min(420, root.width - 32)
                }
            }
        }
        Loader {
            anchors.centerIn: parent
            width: Math.min(440, root.width - 32)
            active: root.screen.view === CardScreen.Checking
            sourceComponent: EosIdStatusPanel {
                eosId: root.screen.eosId
                message: root.screen.message
                code: root.screen.code
                onStopRequested: root.screen.endOnlineSession(false)
                onChangeAccountRequested: root.screen.endOnlineSession(true)
            }
        }
        Loader {
            anchors.fill: parent
            active: root.screen.view === CardScreen.Card
            sourceComponent: FullCard {
                screen: root.screen
                logoSource: root.logoSource
                // The badge keeps its corner below the stop button.
                bottomInset: badge.visible ? badge.height : 0
            }
        }
        AppVersionBadge {
            id: badge
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 5
            onActivated: root.showAbout()
        }
    }

    TransientMessageBar {
        messages: root.screen.messages
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: root.screen.messages.floating ? 12 : 0
    }

    // Made with the first notice: most sessions never show one.
    Loader {
        id: inGameNotice
        active: false
        sourceComponent: InGameNoticeDialog {
            parent: root
            // A plain card: the style's elevation shadow does not draw on every platform.
            background: Rectangle { color: "white"; radius: 14; border.color: Theme.slate200 }
            onClosed: root.screen.inGameNoticeClosed()
        }
    }
    // Made when the badge first asks for it.
    Loader {
        id: about
        active: false
        sourceComponent: AboutSheet {
            parent: root
            version: badge.version
            // The focus goes back to the badge that opened it.
            onClosed: badge.forceActiveFocus()
        }
    }
    function showAbout() {
        about.active = true
        const sheet = about.item as AboutSheet
        sheet.open()
    }

    // The card screen may have asked for the notice before this view was made; a popup opens
    // only in a window.
    Window.onWindowChanged: {
        const notice = Window.window ? root.screen.openInGameNotice() : ""
        if (notice !== "")
            showInGameNotice(notice)
    }
    function showInGameNotice(text: string) {
        inGameNotice.active = true
        const dialog = inGameNotice.item as InGameNoticeDialog
        dialog.text = text
        dialog.open()
    }
    Connections {
        target: root.screen
        function onInGameNoticeRequested(text) {
            root.showInGameNotice(text)
        }
        function onInGameNoticeCloseRequested() {
            if (inGameNotice.item)
                (inGameNotice.item as InGameNoticeDialog).close()
        }
    }
}
