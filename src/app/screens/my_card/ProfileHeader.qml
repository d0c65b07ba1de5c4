import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// Logo, name with the in-game status, the EOS ID and its copy button.
Rectangle {
    id: root
    objectName: "profileHeader"

    property QtObject state: null
    property url logoSource

    implicitHeight: row.implicitHeight + 16
    radius: 14
    color: "white"
    border.color: "#E2E8F0"

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 8
        spacing: 10

        Rectangle {
            implicitWidth: 40; implicitHeight: 40; radius: 20
            color: "#E0F2FE"
            border.color: "#0284C7"
            clip: true
            Image {
                anchors.fill: parent
                anchors.margins: 3
                source: root.logoSource
                fillMode: Image.PreserveAspectCrop
                smooth: true
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            RowLayout {
                id: nameRow
                Layout.fillWidth: true
                spacing: 6
                Label {
                    objectName: "playerNameLabel"
                    Layout.maximumWidth: nameRow.width - statusLabel.implicitWidth - 19
                    text: root.state.name
                    font.pixelSize: 15
                    font.bold: true
                    color: "#0F172A"
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Rectangle {
                    objectName: "playerStatusDot"
                    implicitWidth: 7; implicitHeight: 7; radius: 3.5
                    color: root.state.statusColour
                }
                Label {
                    id: statusLabel
                    objectName: "playerStatusLabel"
                    text: root.state.statusText
                    color: root.state.statusColour
                    font.pixelSize: 12
                }
                Item { Layout.fillWidth: true }
            }
            Label {
                objectName: "eosIdLine"
                Layout.fillWidth: true
                text: root.state.eosIdLine
                font.pixelSize: 11
                color: "#64748B"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        ToolButton {
            id: copyButton
            objectName: "copyEosIdButton"
            implicitWidth: 36; implicitHeight: 36
            text: "⧉"
            font.pixelSize: 17
            Material.foreground: "#0284C7"
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: "คัดลอก EosID"
            onClicked: root.state.copyEosId()
        }
    }
}
