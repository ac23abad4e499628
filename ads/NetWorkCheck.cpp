#include "ads/NetWorkCheck.h"

#include "platform/Log.h"
#include "platform/MessageBus.h"
#include "platform/WebRequest.h"
#include "catalogue/Messages.h"

using namespace engine;

void NetWorkCheck::Start() { StartCoroutine(checkInternetConnection()); }

Routine NetWorkCheck::checkInternetConnection() {
  auto req = WebRequest::Get(url_);
  req->Send();
  co_await req->Wait();
  bool reachable = req->error().empty();
  Log::Info(reachable ? "yes net" : "no net");
  MessageBus::Send(this, msg::OnNetWorkCheck, reachable);
}
