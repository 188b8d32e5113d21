/*
 * Registers one callback for the private scheme, which turns the result of core::serve_request
 * into a WebKit response. Status, content type, headers and body all come from that result, so
 * which file answers an address is settled there and not here.
 */
#include "shell/page_scheme.hpp"

#include <string>

#include "core/identity.hpp"
#include "core/request.hpp"
#include "platform/gobject_ptr.hpp"

namespace quillbox::shell {
namespace {

void answer_page_request(WebKitURISchemeRequest* request, gpointer user_data) {
  const auto& files = *static_cast<const core::PageFiles*>(user_data);
  const core::ServedResponse served = core::serve_request(files, webkit_uri_scheme_request_get_uri(request));

  // Copies the body, because WebKit may still be reading the stream after this function has
  // returned and `served` is gone.
  platform::GBytesPtr body(g_bytes_new(served.body.data(), served.body.size()));
  auto stream = platform::GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(body.get()));
  auto response = platform::GObjectPtr<WebKitURISchemeResponse>::adopt(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(served.body.size())));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(served.status), nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), served.content_type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Appending keeps both values when a header name occurs twice.
  for (const auto& [name, value] : served.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers over
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

void register_page_scheme(WebKitWebContext* context, const core::PageFiles& files) {
  const std::string scheme(identity::page_scheme);
  // The cast only fits the untyped pointer; the callback reads the files as const again. With no
  // destroy function given, the context never frees them.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), answer_page_request,
                                         const_cast<core::PageFiles*>(&files), nullptr);
}

}  // namespace quillbox::shell
