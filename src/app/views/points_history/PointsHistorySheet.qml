import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Components
import Velmora.Views.PointsHistory

// The member's latest point awards, loaded once when the sheet opens: the balance over them as
// a chart, above the list.
BottomSheet {
    id: root
    objectName: "pointsHistorySheet"

    property string eosId
    readonly property PointsHistoryState model: PointsHistoryViewModels.pointsHistory(root.eosId, root)

    heightFraction: 0.78
    title: "ประวัติการได้รับพ้อย"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 12
            Layout.bottomMargin: 8
            spacing: 10
            Rectangle {
                implicitWidth: 34; implicitHeight: 34; radius: 17
                color: Theme.amber100
                Label { anchors.centerIn: parent; text: "🕘"; color: Theme.amber600; font.pixelSize: Theme.size(16); Accessible.ignored: true }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                // The labels fill the column, so that it takes the row's room and the close
                // button goes to the right edge: a layout grows only as far as a child does.
                Label {
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: root.title
                    font.pixelSize: Theme.size(16)
                    font.bold: true
                    color: Theme.slate900
                }
                Label {
                    objectName: "historyCountLine"
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    visible: root.model.countLine.length > 0
                    text: root.model.countLine
                    font.pixelSize: Theme.size(11)
                    color: Theme.slate500
                }
            }
            RoundButton {
                objectName: "historyCloseButton"
                id: historyCloseButton
                FocusRing { shown: historyCloseButton.visualFocus }
                focusPolicy: Qt.StrongFocus
                implicitWidth: 36; implicitHeight: 36
                flat: true
                text: "✕"
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: "ปิดประวัติการได้รับพ้อย"
                Accessible.name: ToolTip.text
                Accessible.description: ToolTip.text
                font.pixelSize: Theme.size(14)
                Material.foreground: Theme.slate500
                onClicked: root.close()
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.slate200
        }
        PointsChart {
            objectName: "historyChart"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 12
            visible: !root.model.loading && !root.model.empty
            points: root.model.chartPoints
            scale: root.model.chartScale
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            WaitingRing {
                objectName: "historySpinner"
                anchors.centerIn: parent
                visible: root.model.loading
                implicitWidth: 36; implicitHeight: 36
                lineWidth: 3
                color: Theme.amber600
            }
            ColumnLayout {
                objectName: "historyEmptyState"
                anchors.centerIn: parent
                visible: root.model.empty
                spacing: 10
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 72; implicitHeight: 72; radius: 36
                    color: Theme.slate100
                    Label { anchors.centerIn: parent; text: "🕘"; color: Theme.slate400; font.pixelSize: Theme.size(32); Accessible.ignored: true }
                    Rectangle {
                        anchors.centerIn: parent
                        width: 3; height: 44; radius: 1.5
                        rotation: -45
                        color: Theme.slate400
                    }
                }
                Label {
                    text: "ไม่มีประวัติการได้รับพ้อยในขณะนี้"
                    font.pixelSize: Theme.size(13)
                    color: Theme.slate500
                }
            }
            ListView {
                objectName: "historyList"
                anchors.fill: parent
                anchors.margins: 12
                visible: !root.model.loading && !root.model.empty
                clip: true
                spacing: 8
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                model: root.model.rows
                delegate: PointsHistoryRow {
                    required property var modelData
                    width: ListView.view.width
                    row: modelData
                }
            }
        }
    }
}
