import QtQuick
import QtQuick.Controls.Material
import QtQuick.Shapes
import Velmora.Views.Components
import Velmora.Views.PointsHistory

// The balance over the listed entries as a small line chart, oldest on the left: a dot for each
// entry, green for a gain and red for a deduction; a lone entry is a single dot. Its highest and
// lowest balance stand at its left, the first and last dates below it.
Rectangle {
    id: root

    // PointsChartPoint values, in the chart's unit square.
    property var points: []
    property pointsChartScale scale

    readonly property real inset: 10
    // The plotting area, inside the scale's labels.
    readonly property real plotLeft: root.inset + Math.max(highestLabel.implicitWidth, lowestLabel.implicitWidth)
                                     + (highestLabel.text.length > 0 ? 8 : 0)
    readonly property real plotTop: root.inset
    readonly property real plotWidth: root.width - root.plotLeft - root.inset
    readonly property real plotHeight: root.height - root.plotTop - root.inset
                                       - (firstDateLabel.text.length > 0 ? firstDateLabel.implicitHeight + 4 : 0)

    function xOf(point) {
        return root.plotLeft + point.x * root.plotWidth
    }
    function yOf(point) {
        return root.plotTop + (1 - point.y) * root.plotHeight
    }

    implicitHeight: 110
    radius: 10
    color: Theme.amber50
    border.color: Theme.slate200

    Label {
        id: highestLabel
        objectName: "chartHighest"
        x: root.inset
        y: root.plotTop - height / 2 + 2
        text: root.scale.highestText
        font.pixelSize: Theme.size(11)
        color: Theme.slate600
    }
    Label {
        id: lowestLabel
        objectName: "chartLowest"
        x: root.inset
        y: root.plotTop + root.plotHeight - height / 2 - 2
        text: root.scale.lowestText
        font.pixelSize: Theme.size(11)
        color: Theme.slate600
    }
    Label {
        id: firstDateLabel
        objectName: "chartFirstDate"
        x: root.plotLeft
        y: root.height - root.inset - height + 2
        text: root.scale.firstDateText
        font.pixelSize: Theme.size(11)
        color: Theme.slate600
    }
    Label {
        objectName: "chartLastDate"
        x: root.width - root.inset - width
        y: firstDateLabel.y
        text: root.scale.lastDateText
        font.pixelSize: Theme.size(11)
        color: Theme.slate600
    }

    Shape {
        objectName: "chartLine"
        anchors.fill: parent
        visible: root.points.length > 1
        ShapePath {
            strokeColor: Theme.amber600
            strokeWidth: 2
            fillColor: "transparent"
            joinStyle: ShapePath.RoundJoin
            capStyle: ShapePath.RoundCap
            PathPolyline {
                path: root.points.map(point => Qt.point(root.xOf(point), root.yOf(point)))
            }
        }
    }
    Repeater {
        objectName: "chartDots"
        model: root.points
        delegate: Rectangle {
            required property var modelData
            required property int index
            objectName: "chartDot" + index
            readonly property bool gain: modelData.gain
            x: root.xOf(modelData) - width / 2
            y: root.yOf(modelData) - height / 2
            width: 8
            height: 8
            radius: 4
            color: gain ? Theme.emerald600 : Theme.red500
            border.color: "white"
            border.width: 1.5
        }
    }
}
