/*
 * Keys each service by its interface's type_info, wrapped in a type_index because type_info itself
 * cannot be copied or ordered by the map.
 */
#include "service_map.h"

void ServiceMap::addService(const std::type_info& type, std::shared_ptr<void> service) {
    m_services[std::type_index(type)] = std::move(service);
}

std::shared_ptr<void> ServiceMap::findService(const std::type_info& type) const {
    const auto found = m_services.find(std::type_index(type));
    return found == m_services.end() ? nullptr : found->second;
}
