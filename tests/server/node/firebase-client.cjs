// The official JavaScript clients (lite document client, auth, functions), connected to lumora-server as to
// the platform's emulators: anonymous sign-in, document and collection reads, a refused write, callables.
'use strict';
const { spawn, execFileSync } = require('child_process');
const { createRequire } = require('module');
const fs = require('fs');
const os = require('os');
const path = require('path');
const assert = require('assert');

const [nodeDir, serverBin, bundle] = process.argv.slice(2);
const requireFromInstall = createRequire(path.join(nodeDir, 'package.json'));
const { initializeApp } = requireFromInstall('firebase/app');
const { getAuth, connectAuthEmulator, signInAnonymously } = requireFromInstall('firebase/auth');
const lite = requireFromInstall('firebase/firestore/lite');
const { getFunctions, connectFunctionsEmulator, httpsCallable } = requireFromInstall('firebase/functions');

function startServer(dataDir) {
  return new Promise((resolve, reject) => {
    const child = spawn(serverBin, ['serve', '--port', '0', '--data', dataDir], { stdio: ['ignore', 'pipe', 'inherit'] });
    let buffered = '';
    child.stdout.on('data', (chunk) => {
      buffered += chunk;
      const match = /listening on [0-9.]+:(\d+)/.exec(buffered);
      if (match) resolve({ child, port: Number(match[1]) });
    });
    child.on('exit', (code) => reject(new Error(`lumora-server exited with ${code}`)));
    setTimeout(() => reject(new Error('lumora-server did not start')), 15000);
  });
}

async function expectCode(promise, codes, what) {
  try {
    await promise;
  } catch (error) {
    assert.ok(codes.includes(error.code), `${what}: unexpected error code ${error.code} (${error.message})`);
    return error;
  }
  assert.fail(`${what}: expected an error ${codes.join(' or ')}`);
}

async function main() {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'lumora-firebase-'));
  execFileSync(serverBin, ['seed', '--data', dataDir, bundle], { stdio: 'ignore' });
  const { child, port } = await startServer(dataDir);
  try {
    const app = initializeApp({ projectId: 'lumora-local', apiKey: 'test-api-key', appId: '1:0:web:lumora' });

    const auth = getAuth(app);
    connectAuthEmulator(auth, `http://127.0.0.1:${port}`, { disableWarnings: true });
    const credential = await signInAnonymously(auth);
    assert.ok(credential.user.isAnonymous, 'signed in anonymously');
    assert.ok(credential.user.uid.length > 0);
    const refreshed = await credential.user.getIdToken(true);
    assert.ok(refreshed.split('.').length === 3, 'refreshed ID token');
    console.log(`signed in as ${credential.user.uid}`);

    const db = lite.getFirestore(app);
    lite.connectFirestoreEmulator(db, '127.0.0.1', port);
    const config = await lite.getDoc(lite.doc(db, 'config', 'app'));
    assert.ok(config.exists(), 'config/app exists');
    // The server states what it offers beyond the "generate" contract.
    assert.deepStrictEqual(config.data(), { maintenance: false, minIosBuild: 0, faceSwapEnabled: true,
      backendExtensions: ['requestIds', 'cancel', 'variation'] });

    const enhance = await lite.getDoc(lite.doc(db, 'templates', 'enhance'));
    assert.strictEqual(enhance.get('kind'), 'upscale');
    assert.ok(enhance.get('coverUrl').startsWith(`http://127.0.0.1:${port}/media/`), 'media URL resolved');
    const polaroid = await lite.getDoc(lite.doc(db, 'templates', 'polaroid-moment'));
    assert.ok(polaroid.get('newUntil') instanceof lite.Timestamp, 'timestamps arrive as timestamps');
    assert.strictEqual(typeof polaroid.get('order'), 'number');

    const missing = await lite.getDoc(lite.doc(db, 'templates', 'no-such-template'));
    assert.strictEqual(missing.exists(), false, 'a missing document reads as missing');

    const templates = await lite.getDocs(lite.collection(db, 'templates'));
    assert.ok(templates.size >= 24, `collection read: ${templates.size} templates`);
    const tools = await lite.getDocs(lite.query(lite.collection(db, 'templates'),
      lite.where('category', '==', 'Photo Tools'), lite.orderBy('order'), lite.limit(10)));
    assert.ok(tools.size >= 4, 'a filtered, ordered query');
    assert.strictEqual(tools.docs[0].id, 'enhance');

    await expectCode(lite.setDoc(lite.doc(db, 'templates', 'hacked'), { title: 'mine' }), ['permission-denied'],
      'an anonymous write');
    await expectCode(lite.deleteDoc(lite.doc(db, 'templates', 'enhance')), ['permission-denied'], 'an anonymous delete');
    assert.ok((await lite.getDoc(lite.doc(db, 'templates', 'enhance'))).exists(), 'the catalog is unchanged');

    const functions = getFunctions(app, 'europe-west1');
    connectFunctionsEmulator(functions, '127.0.0.1', port);
    const ping = await httpsCallable(functions, 'ping')({ hello: 'world', n: 3 });
    assert.strictEqual(ping.data.uid, credential.user.uid, 'the callable sees the signed-in user');
    assert.deepStrictEqual(ping.data.data, { hello: 'world', n: 3 });
    await expectCode(httpsCallable(functions, 'generate')({ mode: 'bogus' }),
      ['functions/invalid-argument', 'functions/unimplemented'], 'generate with a bad payload');
    await expectCode(httpsCallable(functions, 'nope')({}), ['functions/not-found'], 'an unknown function');

    // The streaming form: stage chunks, then the result; an error arrives as the stream's end.
    const generate = httpsCallable(functions, 'generate');
    const deviceId = '6F9619FF-8B86-D011-B42D-00C04FC964FF';
    const streamed = await generate.stream({ deviceId, mode: 'text', images: [], prompt: 'a red barn in snow',
      aspectRatio: '1:1', requestId: require('crypto').randomUUID() });
    const stages = [];
    let lastProgress = -1;
    for await (const chunk of streamed.stream) {
      assert.ok(typeof chunk.progress === 'number' && chunk.progress > lastProgress && chunk.progress <= 1,
        `progress moves forward: ${JSON.stringify(chunk)}`);
      lastProgress = chunk.progress;
      if (!stages.includes(chunk.stage)) stages.push(chunk.stage);
    }
    assert.deepStrictEqual(stages, ['reading', 'composing', 'painting', 'finishing'], 'every stage in order');
    const generated = await streamed.data;
    assert.ok(typeof generated.image === 'string' && Buffer.from(generated.image, 'base64').length > 1000,
      'the picture comes as the stream\'s result');
    const failing = await generate.stream({ deviceId, mode: 'text', images: [], prompt: 'x', aspectRatio: 'wide' });
    const failingData = expectCode(failing.data, ['functions/invalid-argument'], 'a failed run through stream()');
    try {
      for await (const chunk of failing.stream) void chunk;
    } catch (error) {
      assert.strictEqual(error.code, 'functions/invalid-argument');
    }
    await failingData;
    const pending = await httpsCallable(functions, 'pendingResults')({ deviceId });
    assert.strictEqual(pending.data.results.length, 1, 'the streamed result waits for pick-up');
    console.log('firebase client test passed');
  } finally {
    child.kill('SIGTERM');
    fs.rmSync(dataDir, { recursive: true, force: true });
  }
}

main().then(() => process.exit(0), (error) => {
  console.error(error && error.stack ? error.stack : error);
  process.exit(1);
});
