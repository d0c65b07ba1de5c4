import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Components
import Velmora.Views.Decay

// The tribe's decay countdown, collapsed at first; a tap anywhere but its button opens or closes
// it.
Rectangle {
    id: root
    objectName: "decayCard"

    readonly property DecayCardState model: DecayViewModels.decayCard(root)

    implicitHeight: column.implicitHeight + 16
    radius: 12
    color: Theme.green50
    border.color: Theme.green200
    clip: true

    Behavior on implicitHeight {
        NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
    }

    Component {
        id: detailsSheet
        DecayDetailsSheet {
            onClosed: destroy()
        }
    }

    // Inside the card's edge: the card clips what lies outside it.
    TapArea {
        objectName: root.objectName + "TapArea"
        anchors.fill: parent
        ringRadius: root.radius - 1
        ringOutset: -1
        Accessible.name: "Decay สิ่งก่อสร้าง " + root.model.statusText
        Accessible.description: "แสดงหรือซ่อนรายละเอียด Decay"
        Accessible.checkable: true
        Accessible.checked: root.model.expanded
        onActivated: root.model.toggleExpanded()
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            Label { text: "⌂"; color: Theme.green700; font.pixelSize: Theme.size(15); font.bold: true; Accessible.ignored: true }
            Label {
                text: "Decay สิ่งก่อสร้าง"
                font.pixelSize: Theme.size(13)
                font.bold: true
                color: Theme.green900
            }
            Item { Layout.fillWidth: true; visible: !root.model.chipShown }
            Rectangle {
                objectName: "decayChip"
                Layout.fillWidth: true
                // Whole pixels and one to spare: a font engine that rounds its advances when it
                // draws would otherwise find the text a fraction too wide and cut it.
                Layout.maximumWidth: Math.ceil(chipText.implicitWidth) + 16 + 1
                visible: root.model.chipShown
                implicitHeight: chipText.implicitHeight + 4
                radius: height / 2
                color: "white"
                border.color: Theme.faintOutline
                Label {
                    id: chipText
                    objectName: "decayChipText"
                    anchors.fill: parent
                    anchors.leftMargin: 8
                    anchors.rightMargin: 8
                    verticalAlignment: Text.AlignVCenter
                    text: root.model.statusText
                    color: root.model.statusColor
                    font.pixelSize: Theme.size(11)
                    font.bold: true
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Label {
                objectName: "decayArrow"
                text: root.model.expanded ? "▲" : "▼"
                Accessible.ignored: true
                color: Theme.green700
                font.pixelSize: Theme.size(10)
            }
        }
        RowLayout {
            objectName: "decayDetailsRow"
            Layout.fillWidth: true
            visible: root.model.expanded
            spacing: 8
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1
                Label {
                    objectName: "decayTribeName"
                    Layout.fillWidth: true
                    visible: root.model.hasInfo
                    text: root.model.tribeName
                    font.pixelSize: Theme.size(13)
                    font.bold: true
                    color: Theme.slate900
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Label {
                    objectName: "decayStatusText"
                    Layout.fillWidth: true
                    text: root.model.statusText
                    color: root.model.statusColor
                    font.pixelSize: Theme.size(13)
                    font.bold: true
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "decayExpiryLine"
                    Layout.fillWidth: true
                    visible: root.model.expiryLine.length > 0
                    text: root.model.expiryLine
                    color: Theme.slate500
                    font.pixelSize: Theme.size(11)
                    elide: Text.ElideRight
                }
            }
            RoundButton {
                objectName: "decayRefreshButton"
                id: decayRefreshButton
                FocusRing { shown: decayRefreshButton.visualFocus }
                visible: !root.model.hasInfo
                enabled: !root.model.loading
                flat: true
                text: "⟳"
                font.pixelSize: Theme.size(18)
                Material.foreground: Theme.green700
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: "โหลดข้อมูลใหม่"
                Accessible.name: ToolTip.text
                Accessible.description: ToolTip.text
                onClicked: root.model.reload()
            }
            RoundButton {
                objectName: "decayInfoButton"
                id: decayInfoButton
                FocusRing { shown: decayInfoButton.visualFocus }
                visible: root.model.hasInfo
                flat: true
                text: "ⓘ"
                font.pixelSize: Theme.size(18)
                Material.foreground: Theme.green700
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: "ดูข้อมูลชนเผ่า"
                Accessible.name: ToolTip.text
                Accessible.description: ToolTip.text
                // A made object is a plain QtObject to the linter; this one is a sheet.
                onClicked: detailsSheet.createObject(root, {
                    details: DecayViewModels.decayDetails(root.model)
                }).open() // qmllint disable type
            }
        }
    }
}
