/*
 * Keeps the references an HTTP request holds on its target and a response holds on its request.
 */
#include "tern/network/HttpRequest.h"

#include "tern/base/Macros.h"
#include "tern/network/HttpResponse.h"

namespace tern::network {

HttpRequest::~HttpRequest() { TN_SAFE_RELEASE(_target); }

void HttpRequest::doSetResponseCallback(Ref* target, SEL_HttpResponse selector) {
    // Retaining first keeps a target alive when it is set again.
    TN_SAFE_RETAIN(target);
    TN_SAFE_RELEASE(_target);
    _target = target;
    _selector = selector;
}

HttpResponse::HttpResponse(HttpRequest* request) : _request(request) { TN_SAFE_RETAIN(_request); }

HttpResponse::~HttpResponse() { TN_SAFE_RELEASE(_request); }

}  // namespace tern::network
