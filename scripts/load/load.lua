-- wrk script for scripts/load: each request is a document read or a "generate" call, as one of several
-- users. Counts answers by status and any body that mentions a locked database.
local tokens = {}
for t in string.gmatch(os.getenv("LOAD_TOKENS") or "", "[^,]+") do tokens[#tokens + 1] = t end
local docs = os.getenv("LOAD_DOCS")
local generate = os.getenv("LOAD_GENERATE")
local share = tonumber(os.getenv("LOAD_GENERATE_SHARE") or "0.1")
local body = '{"data":{"deviceId":"6F9619FF-8B86-D011-B42D-00C04FC964FF","mode":"text","prompt":"a lighthouse at dusk","aspectRatio":"1:1","images":[]}}'
local paths = { "/templates", "/templates/action-figure", "/events", "/config/app", "/config/catalog" }

local threads = {}
function setup(thread)
  thread:set("id", #threads + 1)
  threads[#threads + 1] = thread
end

local n = 0
statuses = {}
locked = 0
generates = 0

function request()
  n = n + 1
  local token = tokens[(n + id) % #tokens + 1]
  local auth = { ["Authorization"] = "Bearer " .. token, ["Content-Type"] = "application/json" }
  if math.random() < share then
    generates = generates + 1
    return wrk.format("POST", generate, auth, body)
  end
  return wrk.format("GET", docs .. paths[n % #paths + 1], auth)
end

function response(status, headers, b)
  statuses[status] = (statuses[status] or 0) + 1
  if b and string.find(b, "locked", 1, true) then locked = locked + 1 end
end

function done(summary, latency, requests)
  local total, lock, gen = {}, 0, 0
  for _, t in ipairs(threads) do
    for s, c in pairs(t:get("statuses")) do total[s] = (total[s] or 0) + c end
    lock = lock + t:get("locked")
    gen = gen + t:get("generates")
  end
  local keys = {}
  for s in pairs(total) do keys[#keys + 1] = s end
  table.sort(keys)
  for _, s in ipairs(keys) do io.write(string.format("status %d: %d\n", s, total[s])) end
  io.write(string.format("generate calls sent: %d\n", gen))
  io.write(string.format("locked-database answers: %d\n", lock))
  io.write(string.format("socket errors: connect %d, read %d, write %d, timeout %d\n",
    summary.errors.connect, summary.errors.read, summary.errors.write, summary.errors.timeout))
  io.write(string.format("p50 %.1f ms, p99 %.1f ms, max %.1f ms\n",
    latency:percentile(50) / 1000, latency:percentile(99) / 1000, latency.max / 1000))
end
