import QtQuick
import QtQuick.Shapes
import Velmora.Views.Components

// The balance over the listed entries as a small line chart, oldest on the left: a dot for each
// entry, green for a gain and red for a deduction; a lone entry is a single dot.
Rectangle {
    id: root

    // PointsChartPoint values, in the chart's unit square.
    property var points: []

    readonly property real inset: 10

    function xOf(point) {
        return root.inset + point.x * (root.width - 2 * root.inset)
    }
    function yOf(point) {
        return root.height - root.inset - point.y * (root.height - 2 * root.inset)
    }

    implicitHeight: 84
    radius: 10
    color: Theme.amber50
    border.color: Theme.slate200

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
