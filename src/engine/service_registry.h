#pragma once

#include <memory>
#include <typeinfo>

// The typed services the plug-ins register and the application module looks up, one per
// interface type. Header-only, so that plug-ins and the module need nothing but this header;
// types are told apart by their type_info, which compares by name across shared libraries.
class ServiceRegistry {
public:
    virtual ~ServiceRegistry() = default;

    // A later registration of the same interface replaces the earlier one, so that a test can
    // put a fake in place of a plug-in's service.
    template <typename Interface> void add(std::shared_ptr<Interface> service) {
        addService(typeid(Interface), std::move(service));
    }
    // Null when nothing is registered for `Interface`.
    template <typename Interface> std::shared_ptr<Interface> find() const {
        return std::static_pointer_cast<Interface>(findService(typeid(Interface)));
    }

protected:
    virtual void addService(const std::type_info& type, std::shared_ptr<void> service) = 0;
    virtual std::shared_ptr<void> findService(const std::type_info& type) const = 0;
};
