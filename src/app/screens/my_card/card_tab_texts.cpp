/*
 * Passes a view's tab number on to CardTabs; the number must be a Tab value.
 */
#include "card_tab_texts.h"

#include "card_tabs.h"

QString CardTabTexts::label(int tab) const {
    return CardTabs::label(CardTabs::Tab(tab));
}

QString CardTabTexts::emptyText(int tab) const {
    return CardTabs::emptyText(CardTabs::Tab(tab));
}
