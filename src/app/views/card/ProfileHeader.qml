import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Card
import Velmora.Views.Components

// Logo, name with the in-game status, the EOS ID and its copy button.
Rectangle {
    id: root
    objectName: "profileHeader"

    property ProfileHeaderState state: null
    property url logoSource

    implicitHeight: row.implicitHeight + 16
    radius: 14
    color: "white"
    border.color: Theme.slate200

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 8
        spacing: 10

        Rectangle {
            implicitWidth: 40; implicitHeight: 40; radius: 20
            color: Theme.sky100
            border.color: Theme.sky600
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
                    font.pixelSize: Theme.size(15)
                    font.bold: true
                    color: Theme.slate900
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Rectangle {
                    objectName: "playerStatusDot"
                    implicitWidth: 7; implicitHeight: 7; radius: 3.5
                    color: root.state.statusColor
                }
                Label {
                    id: statusLabel
                    objectName: "playerStatusLabel"
                    text: root.state.statusText
                    color: root.state.statusColor
                    font.pixelSize: Theme.size(12)
                }
                Item { Layout.fillWidth: true }
            }
            Label {
                objectName: "eosIdLine"
                Layout.fillWidth: true
                text: root.state.eosIdLine
                font.pixelSize: Theme.size(11)
                color: Theme.slate500
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        ToolButton {
            id: copyButton
            objectName: "copyEosIdButton"
            FocusRing { shown: copyButton.visualFocus }
            background: ControlTint {
                control: copyButton
                // Material's size: a circle round the middle half of the button's height.
                x: (copyButton.width - width) / 2
                y: (copyButton.height - height) / 2
                width: copyButton.height / Math.SQRT2
                height: width
                radius: width / 2
            }
            implicitWidth: 36; implicitHeight: 36
            text: "⧉"
            font.pixelSize: Theme.size(17)
            Material.foreground: Theme.sky600
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: "คัดลอก EosID"
            Accessible.name: ToolTip.text
            Accessible.description: ToolTip.text
            onClicked: root.state.copyEosId()
        }
    }
}
