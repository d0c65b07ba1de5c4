import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import QtQuick.Layouts
import Velmora.Views.Components
import Velmora.Views.SignIn

// The sign-in card: its state and actions are the controller's.
Pane {
    id: root
    objectName: "discordLoginCard"

    property DiscordLoginCardController controller: null
    property url logoSource

    width: Math.min(420, parent ? parent.width - 32 : 420)
    padding: 24
    Material.elevation: 6
    Material.accent: Theme.discord
    background: Rectangle { color: "white"; radius: 18; border.color: Theme.slate200 }

    ColumnLayout {
        width: parent.width
        spacing: 10

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 84; implicitHeight: 84; radius: 42
            color: Theme.sky100
            border.color: Theme.sky600
            border.width: 2
            clip: true
            Image {
                anchors.fill: parent
                anchors.margins: 4
                source: root.logoSource
                fillMode: Image.PreserveAspectCrop
                smooth: true
            }
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "VEXA KORRIN ONLINE CARD"
            font.pixelSize: Theme.size(19)
            font.bold: true
            font.letterSpacing: 1
            color: Theme.slate900
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "เข้าสู่ระบบด้วยบัญชี Discord ที่ใช้บนเว็บไซต์\nระบบจะดึง EOS ID ที่ผูกไว้ให้อัตโนมัติ"
            font.pixelSize: Theme.size(13)
            lineHeight: 1.15
            color: Theme.slate600
        }
        CheckBox {
            objectName: "rememberCheckBox"
            id: rememberCheckBox
            FocusRing { shown: rememberCheckBox.visualFocus }
            indicator: CheckIndicator {
                x: rememberCheckBox.leftPadding
                y: rememberCheckBox.topPadding + (rememberCheckBox.availableHeight - height) / 2
                control: rememberCheckBox
                ControlTint {
                    control: rememberCheckBox
                    tintColor: rememberCheckBox.checked
                               ? rememberCheckBox.Material.highlightedRippleColor
                               : rememberCheckBox.Material.rippleColor
                    x: (parent.width - width) / 2
                    y: (parent.height - height) / 2
                    z: -1
                    width: 28 * Math.SQRT2
                    height: width
                    radius: width / 2
                }
            }
            Layout.alignment: Qt.AlignHCenter
            visible: !root.controller.hasUser
            enabled: root.controller.rememberEnabled
            checked: root.controller.remember
            text: "จดจำการเข้าสู่ระบบบนเครื่องนี้"
            onToggled: root.controller.setRemember(checked)
        }
        Label {
            objectName: "readyLine"
            Layout.fillWidth: true
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            visible: root.controller.hasUser
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: root.controller.readyText
            font.pixelSize: Theme.size(15)
            font.bold: true
            color: Theme.slate900
        }
        Button {
            id: mainButton
            objectName: "mainButton"
            FocusRing { shown: mainButton.visualFocus }
            Layout.fillWidth: true
            implicitHeight: 48
            enabled: root.controller.mainButtonEnabled
            text: root.controller.mainButtonText
            background: Rectangle {
                radius: 8
                color: Theme.discord
                opacity: mainButton.enabled ? (mainButton.down ? 0.85 : 1) : 0.6
            }
            contentItem: RowLayout {
                spacing: 8
                Item { Layout.fillWidth: true }
                WaitingRing {
                    visible: root.controller.busy
                    color: "white"
                }
                // The button is named by its text; what it draws is not read again.
                Label {
                    Accessible.ignored: true
                    visible: !root.controller.busy
                    text: "➜"
                    color: "white"
                    font.pixelSize: Theme.size(16)
                }
                Label {
                    Accessible.ignored: true
                    text: mainButton.text
                    color: "white"
                    font.pixelSize: Theme.size(15)
                    font.bold: true
                }
                Item { Layout.fillWidth: true }
            }
            onClicked: {
                // The button turns busy; the focus goes where the next key is wanted.
                root.controller.login()
                if (cancelButton.visible)
                    cancelButton.forceActiveFocus(Qt.TabFocusReason)
                else
                    cancelButton.takesFocusWhenShown = true
            }
        }
        Button {
            objectName: "cancelButton"
            id: cancelButton
            FocusRing { shown: cancelButton.visualFocus }
            background: ControlTint {
                control: cancelButton
                implicitWidth: 64
                implicitHeight: cancelButton.Material.buttonHeight
                radius: 2
            }
            property bool takesFocusWhenShown: false
            Layout.alignment: Qt.AlignHCenter
            visible: root.controller.showsCancel
            onVisibleChanged: {
                if (visible && takesFocusWhenShown)
                    forceActiveFocus(Qt.TabFocusReason)
                takesFocusWhenShown = false
            }
            flat: true
            font.capitalization: Font.MixedCase
            text: "ยกเลิก"
            onClicked: {
                // The button goes away; the focus goes back to the sign-in it ended.
                root.controller.cancel()
                mainButton.forceActiveFocus(Qt.TabFocusReason)
            }
        }
        Button {
            objectName: "signOutButton"
            id: signOutButton
            FocusRing { shown: signOutButton.visualFocus }
            background: ControlTint {
                control: signOutButton
                implicitWidth: 64
                implicitHeight: signOutButton.Material.buttonHeight
                radius: 2
            }
            Layout.alignment: Qt.AlignHCenter
            visible: root.controller.showsSignOut
            flat: true
            font.capitalization: Font.MixedCase
            text: "ออกจากระบบ / เปลี่ยนบัญชี Discord"
            Material.foreground: Theme.slate500
            onClicked: root.controller.signOut()
        }
        Button {
            objectName: "profileButton"
            id: profileButton
            FocusRing { shown: profileButton.visualFocus }
            background: ControlTint {
                control: profileButton
                implicitWidth: 64
                implicitHeight: profileButton.Material.buttonHeight
                radius: 2
            }
            Layout.alignment: Qt.AlignHCenter
            flat: true
            font.capitalization: Font.MixedCase
            text: "ตรวจสอบการผูกบัญชีบนเว็บไซต์"
            Material.foreground: Theme.sky700
            onClicked: root.controller.openProfilePage()
        }
        Label {
            id: statusLine
            objectName: "statusLine"
            // A Label insists on being static text, so the alert that is read out as the line
            // changes is an item of its own over it.
            Accessible.ignored: true
            Item {
                objectName: "statusAlert"
                anchors.fill: parent
                Accessible.role: Accessible.AlertMessage
                Accessible.name: statusLine.text
            }
            Layout.fillWidth: true
            visible: root.controller.showsStatus
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.controller.statusText
            color: root.controller.statusColor
            font.pixelSize: Theme.size(13)
        }
        // From the start of the wait: when no browser comes up, the member opens the link elsewhere.
        ColumnLayout {
            objectName: "signInLinkBox"
            Layout.fillWidth: true
            visible: root.controller.showsSignInLink
            spacing: 6
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "เบราว์เซอร์ไม่เปิด? คัดลอกลิงก์นี้ไปเปิดเอง"
                color: Theme.slate600
                font.pixelSize: Theme.size(13)
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                TextField {
                    objectName: "signInLinkField"
                    id: signInLinkField
                    FocusRing { shown: signInLinkField.activeFocus }
                    Layout.fillWidth: true
                    readOnly: true
                    selectByMouse: true
                    text: root.controller.signInLink
                    font.pixelSize: Theme.size(12)
                    // The host is what a member checks first.
                    onTextChanged: cursorPosition = 0
                }
                Button {
                    objectName: "copySignInLinkButton"
                    id: copySignInLinkButton
                    FocusRing { shown: copySignInLinkButton.visualFocus }
                    background: Rectangle {
                        implicitWidth: 64
                        implicitHeight: copySignInLinkButton.Material.buttonHeight
                        radius: 2
                        color: copySignInLinkButton.Material.buttonColor
                        layer.enabled: true
                        layer.effect: ElevationEffect {
                            elevation: copySignInLinkButton.Material.elevation
                        }
                        ControlTint {
                            control: copySignInLinkButton
                            anchors.fill: parent
                            radius: 2
                        }
                    }
                    font.capitalization: Font.MixedCase
                    text: root.controller.signInLinkCopied ? "คัดลอกแล้ว" : "คัดลอกลิงก์"
                    onClicked: root.controller.copySignInLink()
                }
            }
        }
    }
}
