#pragma once

#include "service_registry.h"

#include <map>
#include <typeindex>

// The engine's service registry: one service per interface type.
class ServiceMap : public ServiceRegistry {
protected:
    void addService(const std::type_info& type, std::shared_ptr<void> service) override;
    std::shared_ptr<void> findService(const std::type_info& type) const override;

private:
    std::map<std::type_index, std::shared_ptr<void>> m_services;
};
