import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Components
import Velmora.Views.Update

// The full-window update screen, on its own backdrop.
SciFiGridBackground {
    id: root
    objectName: "versionUpdateScreen"

    property bool forced: false
    property string installedVersion: ""
    property string lastVersion: ""
    property string minVersion: ""
    // The link the download button opens, as it was when the screen was drawn.
    property string downloadLink: ""

    signal downloadRequested(string link)
    signal skipRequested()
    signal quitRequested()

    UpdateScreenText {
        id: words
        forced: root.forced
        installedVersion: root.installedVersion
        lastVersion: root.lastVersion
        minVersion: root.minVersion
    }

    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, card.height + 32)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Pane {
            id: card
            objectName: "updateCard"
            width: Math.min(440, root.width - 32)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(16, (parent.height - height) / 2)
            padding: 0
            Material.elevation: 4
            background: Rectangle { color: "white"; radius: 16 }

            ColumnLayout {
                width: parent.width
                spacing: 0

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 5
                    radius: 2
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0.0; color: words.skipShown ? Theme.sky600 : Theme.red500 }
                        GradientStop { position: 1.0; color: words.skipShown ? Theme.blue600 : Theme.amber500 }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.margins: 20
                    spacing: 12

                    Rectangle {
                        objectName: "updateEmblem"
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 64; implicitHeight: 64; radius: 32
                        color: words.skipShown ? Theme.blue100 : Theme.red100
                        Label {
                            anchors.centerIn: parent
                            text: words.skipShown ? "☁" : "⚠"
                            font.pixelSize: Theme.size(30)
                            color: words.skipShown ? Theme.blue600 : Theme.red500
                            Label {
                                visible: words.skipShown
                                anchors.centerIn: parent
                                anchors.verticalCenterOffset: 2
                                text: "⬇"
                                font.pixelSize: Theme.size(13)
                                color: "white"
                            }
                        }
                    }
                    Label {
                        objectName: "updateTitle"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: words.title
                        font.pixelSize: Theme.size(19)
                        font.bold: true
                        color: Theme.slate900
                    }
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 10
                        Label {
                            objectName: "installedVersionLabel"
                            text: words.fromVersion
                            font.pixelSize: Theme.size(15)
                            color: Theme.slate500
                        }
                        Label { text: "→"; font.pixelSize: Theme.size(16); color: Theme.slate400 }
                        Label {
                            objectName: "latestVersionLabel"
                            text: words.toVersion
                            font.pixelSize: Theme.size(15)
                            font.bold: true
                            color: Theme.sky700
                        }
                    }
                    Rectangle {
                        objectName: "explanationBox"
                        Layout.fillWidth: true
                        implicitHeight: explanation.contentHeight + 24
                        radius: 10
                        color: words.skipShown ? Theme.slate100 : Theme.orange50
                        border.color: words.skipShown ? Theme.slate200 : Theme.orange300
                        Label {
                            id: explanation
                            objectName: "explanationText"
                            x: 12
                            y: 12
                            width: parent.width - 24
                            wrapMode: Text.Wrap
                            text: words.explanation
                            font.pixelSize: Theme.size(13)
                            lineHeight: 1.15
                            color: words.skipShown ? Theme.slate700 : Theme.orange800
                        }
                    }
                    Button {
                        id: downloadButton
                        objectName: "downloadButton"
                        FocusRing { shown: downloadButton.visualFocus }
                        Layout.fillWidth: true
                        implicitHeight: 46
                        text: words.downloadText
                        background: Rectangle {
                            radius: 8
                            color: downloadButton.down ? Theme.sky800 : Theme.sky700
                        }
                        contentItem: Label {
                            text: "⬇  " + downloadButton.text
                            color: "white"
                            font.pixelSize: Theme.size(15)
                            font.bold: true
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: root.downloadRequested(root.downloadLink)
                    }
                    Button {
                        objectName: "skipButton"
                        id: skipButton
                        FocusRing { shown: skipButton.visualFocus }
                        background: ControlTint {
                            control: skipButton
                            implicitWidth: 64
                            implicitHeight: skipButton.Material.buttonHeight
                            radius: 2
                        }
                        Layout.fillWidth: true
                        visible: words.skipShown
                        text: "ใช้งานเวอร์ชันนี้ต่อ (ข้ามไปก่อน)"
                        flat: true
                        font.capitalization: Font.MixedCase
                        Material.foreground: Theme.sky700
                        onClicked: root.skipRequested()
                    }
                    Button {
                        objectName: "quitButton"
                        id: quitButton
                        FocusRing { shown: quitButton.visualFocus }
                        background: ControlTint {
                            control: quitButton
                            implicitWidth: 64
                            implicitHeight: quitButton.Material.buttonHeight
                            radius: 2
                        }
                        Layout.fillWidth: true
                        text: "ปิดแอปพลิเคชัน"
                        flat: true
                        font.capitalization: Font.MixedCase
                        Material.foreground: Theme.slate500
                        onClicked: root.quitRequested()
                    }
                }
            }
        }
    }
}
