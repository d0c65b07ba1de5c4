import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Components
import Velmora.Views.Update

// The banner at the top of the card while a recommended update is not skipped.
Rectangle {
    id: root
    objectName: "recommendedUpdateBanner"

    property string lastVersion: ""
    // The link the button opens, as it was when the banner was drawn.
    property string updateLink: ""

    signal updateRequested(string link)

    implicitHeight: row.implicitHeight + 16
    radius: 12
    color: Theme.blue50
    border.color: Theme.blue200

    UpdateScreenText {
        id: words
        lastVersion: root.lastVersion
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 8
        spacing: 10
        Rectangle {
            implicitWidth: 32; implicitHeight: 32; radius: 16
            color: Theme.blue100
            Label { anchors.centerIn: parent; text: "☁"; color: Theme.blue600; font.pixelSize: Theme.size(17) }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                objectName: "bannerTitle"
                Layout.fillWidth: true
                text: words.bannerTitle
                font.pixelSize: Theme.size(13)
                font.bold: true
                color: Theme.blue900
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: "อัปเดตเพื่อรับฟีเจอร์และการแก้ไขล่าสุด"
                font.pixelSize: Theme.size(11)
                color: Theme.slate600
                elide: Text.ElideRight
            }
        }
        Button {
            id: updateButton
            objectName: "bannerUpdateButton"
            FocusRing { shown: updateButton.visualFocus }
            text: "อัปเดต"
            implicitHeight: 32
            background: Rectangle { radius: 6; color: updateButton.down ? Theme.blue700 : Theme.blue600 }
            contentItem: Label {
                text: updateButton.text
                color: "white"
                font.pixelSize: Theme.size(12)
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: root.updateRequested(root.updateLink)
        }
    }
}
