/*
 * Gives QML the shipped components and the legal texts, taking its data from AboutSheetDisplay.
 * The list is built once, in the constructor, which suits its CONSTANT property.
 */
#include "about_sheet_state.h"

#include "about_sheet_display.h"

#include <QVariantMap>

AboutSheetState::AboutSheetState(QObject* parent)
    : QObject(parent) {
    const auto components = AboutSheetDisplay::componentsFor(AboutSheetDisplay::shippedList(),
                                                             AboutSheetDisplay::platform());
    // The keys are the names QML reads, so renaming one here breaks the view without a compile
    // error.
    for (const ShippedComponent& component : components)
        m_components.append(QVariantMap{{QStringLiteral("name"), component.name},
                                        {QStringLiteral("version"), component.version},
                                        {QStringLiteral("license"), component.license},
                                        {QStringLiteral("source"), component.source},
                                        {QStringLiteral("note"), component.note}});
}

QString AboutSheetState::copyright() const {
    // Adjacent literals join at compile time, so both macros must be string literals.
    return QStringLiteral("© " VELMORA_COPYRIGHT_YEAR " " VELMORA_COMPANY);
}

QString AboutSheetState::licenceTexts() const {
    return AboutSheetDisplay::licenceTextsLocation(AboutSheetDisplay::platform());
}
