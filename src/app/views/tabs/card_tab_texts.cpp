/*
 * Passes the views' plain int to CardTabDisplay as a Tab, without range checking.
 */
#include "card_tab_texts.h"

#include "card_tab_display.h"

QString CardTabTexts::label(int tab) const {
    return CardTabDisplay::label(CardTabDisplay::Tab(tab));
}

QString CardTabTexts::emptyText(int tab) const {
    return CardTabDisplay::emptyText(CardTabDisplay::Tab(tab));
}
