import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora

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
                        GradientStop { position: 0.0; color: words.skipShown ? "#0284C7" : "#EF4444" }
                        GradientStop { position: 1.0; color: words.skipShown ? "#2563EB" : "#F59E0B" }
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
                        color: words.skipShown ? "#DBEAFE" : "#FEE2E2"
                        Label {
                            anchors.centerIn: parent
                            text: words.skipShown ? "☁" : "⚠"
                            font.pixelSize: 30
                            color: words.skipShown ? "#2563EB" : "#EF4444"
                            Label {
                                visible: words.skipShown
                                anchors.centerIn: parent
                                anchors.verticalCenterOffset: 2
                                text: "⬇"
                                font.pixelSize: 13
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
                        font.pixelSize: 19
                        font.bold: true
                        color: "#0F172A"
                    }
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 10
                        Label {
                            objectName: "installedVersionLabel"
                            text: words.fromVersion
                            font.pixelSize: 15
                            color: "#64748B"
                        }
                        Label { text: "→"; font.pixelSize: 16; color: "#94A3B8" }
                        Label {
                            objectName: "latestVersionLabel"
                            text: words.toVersion
                            font.pixelSize: 15
                            font.bold: true
                            color: "#0284C7"
                        }
                    }
                    Rectangle {
                        objectName: "explanationBox"
                        Layout.fillWidth: true
                        implicitHeight: explanation.contentHeight + 24
                        radius: 10
                        color: words.skipShown ? "#F1F5F9" : "#FFF7ED"
                        border.color: words.skipShown ? "#E2E8F0" : "#FDBA74"
                        Label {
                            id: explanation
                            objectName: "explanationText"
                            x: 12
                            y: 12
                            width: parent.width - 24
                            wrapMode: Text.Wrap
                            text: words.explanation
                            font.pixelSize: 13
                            lineHeight: 1.15
                            color: words.skipShown ? "#334155" : "#9A3412"
                        }
                    }
                    Button {
                        id: downloadButton
                        objectName: "downloadButton"
                        Layout.fillWidth: true
                        implicitHeight: 46
                        text: "ดาวน์โหลดเวอร์ชันใหม่ (.msix)"
                        background: Rectangle {
                            radius: 8
                            color: downloadButton.down ? "#0369A1" : "#0284C7"
                        }
                        contentItem: Label {
                            text: "⬇  " + downloadButton.text
                            color: "white"
                            font.pixelSize: 15
                            font.bold: true
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        onClicked: root.downloadRequested(root.downloadLink)
                    }
                    Button {
                        objectName: "skipButton"
                        Layout.fillWidth: true
                        visible: words.skipShown
                        text: "ใช้งานเวอร์ชันนี้ต่อ (ข้ามไปก่อน)"
                        flat: true
                        font.capitalization: Font.MixedCase
                        Material.foreground: "#0284C7"
                        onClicked: root.skipRequested()
                    }
                    Button {
                        objectName: "quitButton"
                        Layout.fillWidth: true
                        text: "ปิดแอปพลิเคชัน"
                        flat: true
                        font.capitalization: Font.MixedCase
                        Material.foreground: "#64748B"
                        onClicked: root.quitRequested()
                    }
                }
            }
        }
    }
}
